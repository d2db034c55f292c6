"""Listeners and the event manager driven through the real main loop."""
import ast

import pytest

PRELUDE = """
import struct
import zirvengine as z
import eventscene as es
"""


def run(child, body, **kw):
    out = child(PRELUDE + body, timeout=60, **kw)
    return ast.literal_eval(out.stdout.strip().splitlines()[-1])


def test_order_consumption_activation_and_forwarding(child):
    got = run(child, """
log = []
frames = [lambda: es.up(1, 1), lambda: es.up(2, 2), lambda: es.up(3, 3), lambda: es.up(4, 4)]
ctx, window, script, manager = es.scene(frames)

class Silent(z.EventListener_):      # no handleEvent_: never consumes
    pass

consume = lambda e: e[1] == "UP" and e[2] in (1, 3)
first = manager.create(es.Recorder, log, script, "first", None)     # returns None: not consumed
second = manager.create(es.Recorder, log, script, "second", consume)
manager.create(z.EventListener_, )                                   # plain engine listener
manager.create(Silent)
placed = manager.createAt(es.Recorder, 0, log, script, "placed", True)

def toggle():
    second.active = False
    es.up(9, 9)
script.frames.append(toggle)
window.run()
print(repr([e[:4] for e in log]))
""")
    assert got == [
        ("second", 1, "UP", 1), ("second", 2, "UP", 2), ("first", 2, "UP", 2), ("placed", 2, "UP", 2),
        ("second", 3, "UP", 3), ("second", 4, "UP", 4), ("first", 4, "UP", 4), ("placed", 4, "UP", 4),
        # `second` inactive: skipped
        ("first", 5, "UP", 9), ("placed", 5, "UP", 9)]


def test_handler_arguments_copies_and_results(child):
    got = run(child, """
seen = []
ctx, window, script, manager = es.scene([lambda: es.up(5, 6)])

class Writer(z.EventListener_):
    def handleEvent_(self, w, event):
        if es.describe(event)[0] == "UP":
            memoryview(event)[20] = 99
            m = memoryview(event)
            seen.append(("writer", w is window, type(event).__name__, m.format, m.itemsize, m.shape, m.readonly))
        return 0

class Reader(z.EventListener_):
    def handleEvent_(self, w, event):
        if es.describe(event)[0] in ("UP", "CLICK"):
            seen.append(("reader",) + es.describe(event)[:3])

reader = manager.create(Reader)
writer = manager.create(Writer)
window.run()
seen.append((reader.window is window, reader.manager is manager, manager.window is window))
print(repr(seen))
""")
    assert got == [("writer", True, "SDL_Event", "B", 1, (56,), False), ("reader", "UP", 5, 6),
                   (True, True, True)]


@pytest.mark.parametrize("result, error", [
    ("'yes'", "RuntimeError"),
    ("raise_(ValueError('from listener'))", "ValueError: from listener"),
    # the result's own truth test fails: its error, not a cast error
    ("type('Truth', (), {'__bool__': lambda self: 1 / 0})()", "ZeroDivisionError: division by zero"),
])
def test_errors_leave_run_after_the_close_sequence(child, result, error):
    got = run(child, f"""
def raise_(e):
    raise e

ctx, window, script, manager = es.scene([lambda: es.up(1, 1), None, None])

class Bad(z.EventListener_):
    def handleEvent_(self, w, event):
        if es.describe(event)[0] == "UP":
            return {result}

manager.create(Bad)
try:
    window.run()
except Exception as e:
    outcome = type(e).__name__ + ": " + str(e)
print(repr((outcome, script.frame, window.getSDLWindow())))
""")
    outcome, frame, sdl_window = got
    assert outcome.startswith(error)
    assert frame == 1 and sdl_window == 0


def test_forgotten_init_and_delete(child):
    got = run(child, """
ctx, window, script, manager = es.scene([])

class Forgot(z.EventListener_):
    def __init__(self, manager):
        pass

try:
    manager.create(Forgot)
except TypeError as e:
    forgot = str(e)

calls = []
listener = manager.create(z.EventListener_)
listener.onSetActive.bind(lambda: calls.append(listener.active))
listener.active = True
listener.active = False
listener.delete()
listener.onSetActive.bind(lambda: calls.append("after delete"))
listener.onSetActive.broadcast()
try:
    z.EventListener_(window)
except TypeError:
    wrong = "TypeError"
print(repr((forgot, calls, listener.isDeleted(), wrong)))
""")
    forgot, calls, deleted, wrong = got
    assert forgot == "zirvengine.EventListener_.__init__() must be called when overriding __init__"
    assert calls == [True, False] and deleted and wrong == "TypeError"


def test_process_event_override_and_the_engine_default(child):
    got = run(child, """
log = []
frames = [lambda: es.down(10, 10), lambda: (es.up(10, 10), es.up(1, 1, es.RIGHT))]

class Manager(z.EventManager_):
    def _processEvent(self, w, event):
        name = es.describe(event)[0]
        if name == "UP" and es.describe(event)[1] == 10:
            struct.pack_into("<i", memoryview(event), 20, 14)   # seen by the default, copied into the click
        if name == "UP" and es.describe(event)[1] == 1:
            return False                                          # the right release never reaches listeners
        handled = z.EventManager_._processEvent(self, w, event)
        if not name.startswith("0x"):
            log.append(("override", name, handled))
        return handled

ctx, window, script, manager = es.scene(frames, Manager)
manager.create(es.Recorder, log, script, "L", lambda e: e[1] == "CLICK")
window.run()
print(repr([e[:4] for e in log]))
""")
    assert got == [("L", 1, "DOWN", 10), ("override", "DOWN", False),
                   ("L", 2, "UP", 14), ("override", "UP", False),
                   ("L", 2, "CLICK", 14), ("override", "CLICK", True)]


def test_events_pushed_while_polling_arrive_in_the_same_pass(child):
    got = run(child, """
log = []
ctx, window, script, manager = es.scene([lambda: es.move(1, 1), None])

class Pusher(z.EventListener_):
    def handleEvent_(self, w, event):
        name, x = es.describe(event)[:2]
        if name == "MOTION":
            log.append((script.frame, x))
            if x < 3:
                es.move(x + 1, 0)

manager.create(Pusher)
window.run()
print(repr(log))
""")
    assert got == [(1, 1), (1, 2), (1, 3)]
