"""Events: a listener that prints keys, clicks and drags.

The event manager reads SDL's queue once a frame and offers every event to its
listeners, the last created first, until one returns True. From the mouse it
also makes the engine's own events: a click (a quick left press and release),
a long click (held over half a second) and a drag (held and moved 20 pixels).
Their bytes are those of the mouse event they come from, position at 20 and 24.

    ./scripts/run examples/events.py
"""
import zirvengine as z
from common import CloseOnEscape, arguments, field

SDL_KEYDOWN = 0x300

NAMES = {z.EVENT_CLICK: "click", z.EVENT_LONG_CLICK_BEGIN: "long click", z.EVENT_DRAG_BEGIN: "drag from",
         z.EVENT_DRAG_END: "drag to"}


class Printer(z.EventListener_):
    # The engine calls handleEvent_ (with the underscore); returning False lets
    # the listeners created before this one see the event too.
    def handleEvent_(self, window, event):
        kind = field(event, 0, signed=False)
        if kind == SDL_KEYDOWN:
            print("key", field(event, 20))
        elif kind in NAMES:
            print(NAMES[kind], "at", field(event, 20), field(event, 24))
        return False


def main():
    args = arguments(__doc__)
    ctx = z.Context()
    window = z.Window_(z.iVec2(640, 480))
    events = window.create(z.EventManager_)
    events.create(CloseOnEscape)
    events.create(Printer)      # created last, so it sees every event first
    window.run(args.steps)
    del window, ctx


if __name__ == "__main__":
    main()
