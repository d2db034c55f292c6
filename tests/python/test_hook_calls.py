"""The engine's calls into Python hooks keep the binding's rules: the override
is found as getattr finds it, each call gets an event object of its own, and
the window arrives as its own Python object."""
import pytest

import zirvengine as z
from test_event_listeners import run


def test_each_call_gets_an_event_of_its_own(child):
    got = run(child, """
import weakref
ctx, window, script, manager = es.scene([lambda: (es.up(1, 1), es.up(2, 2), es.up(3, 3)), lambda: es.up(4, 4)])
kept, views, weak, seen = [], [], [], []

def up(event):
    return es.describe(event)[0] == "UP"

class Keeper(z.EventListener_):
    def handleEvent_(self, w, event):
        if up(event):
            kept.append(event)

class Viewer(z.EventListener_):
    def handleEvent_(self, w, event):
        if up(event) and not views:
            views.append(memoryview(event))

class Weak(z.EventListener_):
    def handleEvent_(self, w, event):
        if not up(event):
            return
        if weak:
            e = weak[0]()
            seen.append(None if e is None else es.describe(e)[1])
        else:
            weak.append(weakref.ref(event))

class Writer(z.EventListener_):
    def handleEvent_(self, w, event):
        if up(event):
            memoryview(event)[20:24] = struct.pack("<i", 99)
            seen.append(es.describe(event)[1])

for cls in (Keeper, Viewer, Weak, Writer):    # the writer is asked first
    manager.create(cls)
window.run()
print(repr(([es.describe(e)[1] for e in kept], es.describe(views[0])[1], seen, len({id(e) for e in kept}))))
""")
    # the writer's bytes never reach the others; objects that something holds,
    # even weakly, keep their own event (one held weakly alone dies)
    assert got == ([1, 2, 3, 4], 1, [99, 99, None, 99, None, 99, None], 4)


def test_override_follows_getattr(child):
    got = run(child, """
log = []

def named(tag):
    def handler(*args):
        if es.describe(args[-1])[0] == "UP":
            log.append((tag, len(args)))
    return handler

class Base(z.EventListener_):
    def handleEvent_(self, w, event):
        if es.describe(event)[0] == "UP":
            log.append(("base", es.describe(event)[1]))

class Derived(Base):
    pass

class Dynamic(z.EventListener_):
    def __getattr__(self, name):
        if name == "handleEvent_":
            return named("getattr")
        raise AttributeError(name)

class Static(z.EventListener_):
    handleEvent_ = staticmethod(named("static"))

def frame2():
    Base.handleEvent_ = named("replaced")          # a class attribute replaced at run time
def frame3():
    listener.handleEvent_ = named("instance")      # the instance's own attribute
def frame4():
    listener.handleEvent_ = log.append             # a builtin: taken for the engine's own
def frame5():
    del listener.handleEvent_
    del Base.handleEvent_                          # none left: never called

ctx, window, script, manager = es.scene([
    lambda: es.up(1, 1), lambda: (frame2(), es.up(2, 2)), lambda: (frame3(), es.up(3, 3)),
    lambda: (frame4(), es.up(4, 4)), lambda: (frame5(), es.up(5, 5))])
listener = manager.create(Derived)
manager.create(Dynamic)
manager.create(Static)
window.run()
print(repr(log))
""")
    per_frame = [("static", 2), ("getattr", 2)]
    assert got == (per_frame + [("base", 1)] + per_frame + [("replaced", 3)] + per_frame + [("instance", 2)]
                   + per_frame + per_frame)


def test_listener_called_again_from_its_own_handler_gets_the_default(child):
    got = run(child, """
log = []
ctx, window, script, manager = es.scene([lambda: es.up(1, 1)])

class Other(z.EventListener_):
    def handleEvent_(self, w, event):
        if es.describe(event)[0] == "UP":
            log.append("other")

class Reentrant(z.EventListener_):
    def handleEvent_(self, w, event):
        if es.describe(event)[0] == "UP":
            log.append("reentrant")
            log.append(manager._processEvent(w, event))

manager.create(Other)
manager.create(Reentrant)
window.run()
print(repr(log))
""")
    assert got == ["reentrant", "other", False, "other"]


def test_window_arrives_as_its_own_object(child):
    got = run(child, """
class MyWindow(z.Window_):
    pass

ctx = z.Context()
seen = []
for size in ((64, 48), (32, 24)):
    window = MyWindow(z.iVec2(*size))
    script = window.create(es.Script, [lambda: es.up(1, 1)])
    manager = window.create(z.EventManager_)

    class Check(z.EventListener_):
        def handleEvent_(self, w, event):
            if es.describe(event)[0] == "UP":
                seen.append((w is window, type(w).__name__))

    manager.create(Check)
    window.run()
    del window, script, manager
print(repr(seen))
""")
    assert got == [(True, "MyWindow"), (True, "MyWindow")]


class Counter(z.Delegate):
    pass


@pytest.mark.parametrize("make", [z.Delegate, Counter])
def test_broadcast_from_python(make):
    d = make()
    got = []
    d.bind(lambda *args: got.append(args))
    d.broadcast()
    d.broadcast(1, "a")
    z.Delegate.broadcast(d, 2)
    assert got == [(), (1, "a"), (2,)]
    for call in (lambda: d.broadcast(x=1), lambda: z.Delegate.broadcast(), lambda: z.Delegate.broadcast(1, 2)):
        with pytest.raises(TypeError) as e:
            call()
        assert str(e.value).startswith("broadcast(): incompatible function arguments.")
    d.bind(lambda: None)
    with pytest.raises(TypeError, match="Invalid broadcast arguments when calling callback"):
        d.broadcast(3)
    assert got[-1] == (3,)
