"""Synthesised click, long-click and drag events, frame by frame.

The fake SDL seam fixes the tick count and the mouse state the engine reads;
raw button and motion events are pushed into SDL's queue by a script component
that runs before the event manager in every frame.
"""
import ast
import textwrap

import pytest

CHILD = """
import math
import fakesdl
import eventscene as es
from eventscene import LEFT, MIDDLE, RIGHT

fakesdl.set_ticks(10000)
fakesdl.set_mouse(0, 0, 0)
log = []
env = dict(down=es.down, up=es.up, move=es.move, mouse=fakesdl.set_mouse, tick=fakesdl.advance,
           LEFT=LEFT, RIGHT=RIGHT, MIDDLE=MIDDLE, nan=math.nan)
frames = [(lambda code: (lambda: exec(code, env)))(code) for code in FRAMES]
ctx, window, script, manager = es.scene(frames)
env["manager"] = manager
manager.create(es.Recorder, log, script, "", ANSWER)
window.run()
print(repr(log))
"""

# (frames: code run at the start of frames 1, 2, ...; what the listener sees:
#  (frame, event, x, y, xrel, yrel); which events it consumes)
CASES = {
    "click within 19 px and 499 ms": (
        ["mouse(100, 100, 1); down(100, 100)",
         "tick(499); mouse(119, 100, 0); up(119, 100)"],
        [(1, "DOWN", 100, 100, 0, 0), (2, "UP", 119, 100, 0, 0), (2, "CLICK", 119, 100, 0, 0)], None),
    "release 20 px away: no click": (
        ["mouse(100, 100, 1); down(100, 100)",
         "tick(100); mouse(100, 120, 0); up(100, 120)"],
        [(1, "DOWN", 100, 100, 0, 0), (2, "UP", 100, 120, 0, 0)], None),
    "release after 500 ms: no click": (
        ["mouse(100, 100, 1); down(100, 100)",
         "tick(500); mouse(100, 100, 0); up(100, 100)"],
        [(1, "DOWN", 100, 100, 0, 0), (2, "UP", 100, 100, 0, 0)], None),
    "long click": (
        ["mouse(50, 60, 1); down(50, 60)",
         "tick(500)",                                   # 500 ms held: not yet
         "tick(1); mouse(55, 66, 1)",                   # 501 ms: begin pushed at the end of this frame
         "mouse(80, 60, 1); move(80, 60, 30, 0)",       # far motion: no drag during a long click
         "mouse(80, 60, 0); up(80, 60)"],
        [(1, "DOWN", 50, 60, 0, 0),
         (4, "LONG_CLICK_BEGIN", 55, 66, 0, 0), (4, "MOTION", 80, 60, 30, 0),
         (4, "LONG_CLICK_MOTION", 80, 60, 30, 0),
         (5, "UP", 80, 60, 0, 0), (5, "LONG_CLICK_END", 80, 60, 0, 0)], None),
    "drag": (
        ["mouse(10, 10, 1); down(10, 10)",
         "mouse(29, 10, 1); move(29, 10, 19, 0)",       # 19 px: still a press
         "mouse(30, 10, 1); move(30, 10, 1, 0)",        # 20 px: drag begins, rel = offset from the press
         "mouse(40, 15, 1); move(40, 15, 10, 5)",
         "tick(100); mouse(40, 15, 0); up(40, 15)"],
        [(1, "DOWN", 10, 10, 0, 0), (2, "MOTION", 29, 10, 19, 0),
         (3, "MOTION", 30, 10, 1, 0), (3, "DRAG_BEGIN", 30, 10, 20, 0),
         (4, "MOTION", 40, 15, 10, 5), (4, "DRAG_MOTION", 40, 15, 10, 5),
         (5, "UP", 40, 15, 0, 0), (5, "DRAG_END", 40, 15, 0, 0)], None),
    "drag back to the press point gives a click and a drag end": (
        ["mouse(10, 10, 1); down(10, 10)",
         "mouse(40, 10, 1); move(40, 10)",
         "tick(100); mouse(12, 10, 0); up(12, 10)"],
        [(1, "DOWN", 10, 10, 0, 0), (2, "MOTION", 40, 10, 0, 0), (2, "DRAG_BEGIN", 40, 10, 30, 0),
         (3, "UP", 12, 10, 0, 0), (3, "CLICK", 12, 10, 0, 0), (3, "DRAG_END", 12, 10, 0, 0)], None),
    "motion with only the right button or none held": (
        ["mouse(10, 10, 4); down(10, 10, RIGHT)",
         "mouse(60, 60, 4); move(60, 60)",
         "mouse(70, 70, 0); move(70, 70)"],
        [(1, "DOWN", 10, 10, 0, 0), (2, "MOTION", 60, 60, 0, 0), (3, "MOTION", 70, 70, 0, 0)], None),
    "a right press stays recorded until a left release": (
        ["down(5, 5, RIGHT); up(5, 5, RIGHT)",
         "tick(100); up(8, 9)",
         "up(8, 9)"],
        [(1, "DOWN", 5, 5, 0, 0), (1, "UP", 5, 5, 0, 0),
         (2, "UP", 8, 9, 0, 0), (2, "CLICK", 8, 9, 0, 0), (3, "UP", 8, 9, 0, 0)], None),
    "a long click may begin without a recorded press": (
        ["tick(501); mouse(7, 8, 1)",                   # 501 ms since the manager was made
         "mouse(7, 8, 0)",
         "up(7, 8)"],
        [(2, "LONG_CLICK_BEGIN", 7, 8, 0, 0), (3, "UP", 7, 8, 0, 0), (3, "LONG_CLICK_END", 7, 8, 0, 0)], None),
    "timeout 0: no click, a long click after 1 ms": (
        ["manager.longClickTimeout = 0; mouse(3, 3, 1); down(3, 3)",
         "tick(1)",
         "mouse(3, 3, 0); up(3, 3)"],
        [(1, "DOWN", 3, 3, 0, 0), (3, "LONG_CLICK_BEGIN", 3, 3, 0, 0),
         (3, "UP", 3, 3, 0, 0), (3, "LONG_CLICK_END", 3, 3, 0, 0)], None),
    "NaN distance: no click, the first held motion drags": (
        ["manager.maxDistanceForClick = nan; mouse(3, 3, 1); down(3, 3)",
         "move(3, 3)",
         "mouse(3, 3, 0); up(3, 3)"],
        [(1, "DOWN", 3, 3, 0, 0), (2, "MOTION", 3, 3, 0, 0), (2, "DRAG_BEGIN", 3, 3, 0, 0),
         (3, "UP", 3, 3, 0, 0), (3, "DRAG_END", 3, 3, 0, 0)], None),
    "a consumed press is not recorded; the long click counts from the last recorded one": (
        ["tick(600); mouse(10, 10, 1); down(10, 10)",
         "",
         "mouse(10, 10, 0); up(10, 10)"],
        [(1, "DOWN", 10, 10, 0, 0), (2, "LONG_CLICK_BEGIN", 10, 10, 0, 0),
         (3, "UP", 10, 10, 0, 0), (3, "LONG_CLICK_END", 10, 10, 0, 0)], "lambda e: e[1] == 'DOWN'"),
    "a consumed release ends the gesture without synthesised events": (
        ["mouse(10, 10, 1); down(10, 10)",
         "mouse(40, 10, 1); move(40, 10)",
         "tick(100); up(10, 10)",
         "mouse(50, 10, 1); move(50, 10)"],
        [(1, "DOWN", 10, 10, 0, 0), (2, "MOTION", 40, 10, 0, 0), (2, "DRAG_BEGIN", 40, 10, 30, 0),
         (3, "UP", 10, 10, 0, 0), (4, "MOTION", 50, 10, 0, 0)], "lambda e: e[1] == 'UP'"),
}


@pytest.mark.parametrize("name", list(CASES))
def test_gesture(child, name):
    frames, expected, answer = CASES[name]
    code = f"FRAMES = {frames!r}\nANSWER = {answer or 'None'}\n" + textwrap.dedent(CHILD)
    out = child(code, timeout=60, fake_sdl=True).stdout
    assert ast.literal_eval(out.strip().splitlines()[-1]) == expected
