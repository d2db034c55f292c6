"""What every example shares: closing on Escape or the close button, and a
bounded run when there is no screen to look at.

A listener reads an event through its bytes (SDL's 56-byte event record):
type at 0, a key's code at 20, a mouse position at 20 (x) and 24 (y).
"""
import argparse
import os
import sys

import zirvengine as z

SDL_QUIT = 0x100
SDL_KEYDOWN = 0x300
SDLK_ESCAPE = 27


def field(event, offset, signed=True):
    """The 32-bit integer at `offset` of an event's bytes."""
    return int.from_bytes(memoryview(event)[offset:offset + 4], sys.byteorder, signed=signed)


class CloseOnEscape(z.EventListener_):
    """Closes the window on SDL's quit request (the close button) or on Escape.

    The engine never closes a window by itself: a script decides when it ends.
    """

    def handleEvent_(self, window, event):
        kind = field(event, 0, signed=False)
        if kind == SDL_QUIT or (kind == SDL_KEYDOWN and field(event, 20) == SDLK_ESCAPE):
            window.close()
            return True
        return False


def headless():
    return os.environ.get("SDL_VIDEODRIVER") == "offscreen"


def arguments(description, default_headless_steps=300, parser=None):
    """Parses --steps (and whatever `parser` adds): -1 runs until closed, the default
    when there is a screen; headless runs stop after `default_headless_steps`."""
    parser = parser or argparse.ArgumentParser(description=description)
    parser.add_argument("--steps", type=int, default=None,
                        help=f"simulation steps to run (default: until closed; {default_headless_steps} when headless)")
    args = parser.parse_args()
    if args.steps is None:
        args.steps = default_headless_steps if headless() else -1
    return args
