import gc
import sys
import weakref

import pytest

import zirvengine as z


def recorder(log, name):
    def f(*args):
        log.append((name, args))
    return f


def test_bind_twice_calls_twice_and_one_unbind_removes_both():
    d, log = z.Delegate(), []
    f, g = recorder(log, "f"), recorder(log, "g")
    d.bind(f)
    d.bind(g)
    d.bind(f)
    d.broadcast(1, 2)
    assert log == [("f", (1, 2)), ("g", (1, 2)), ("f", (1, 2))]
    log.clear()
    d.unbind(f)
    d.unbind(recorder(log, "never bound"))
    d.broadcast()
    assert log == [("g", ())]


def test_empty_broadcast_and_signatures():
    z.Delegate().broadcast()
    z.Delegate().broadcast(1, "x")
    assert z.Delegate.broadcast.__doc__.startswith("broadcast(self: zirvengine.Delegate, *args) -> None")
    assert z.Delegate.bind.__doc__.startswith("bind(self: zirvengine.Delegate, arg0: Callable) -> None")


@pytest.mark.parametrize("call", [
    lambda d: d.bind(None),
    lambda d: d.bind(3),
    lambda d: d.unbind(None),
    lambda d: d.broadcast(x=1),
])
def test_refused_arguments(call):
    d = z.Delegate()
    with pytest.raises(TypeError, match="incompatible function arguments"):
        call(d)


def test_bound_method_obtained_again_unbinds():
    class A:
        def __init__(self):
            self.n = 0

        def hit(self):
            self.n += 1

    a, d = A(), z.Delegate()
    d.bind(a.hit)
    d.unbind(a.hit)
    d.broadcast()
    assert a.n == 0


def test_changes_during_broadcast():
    d, log = z.Delegate(), []
    late = recorder(log, "late")

    def binder():
        log.append("binder")
        d.unbind(binder)
        d.bind(late)

    after = recorder(log, "after")
    d.bind(binder)
    d.bind(after)
    d.broadcast()
    # binder removed itself: `after` moved into its slot and went uncalled;
    # `late`, appended meanwhile, is reached in the same broadcast.
    assert log == ["binder", ("late", ())]
    log.clear()
    d.broadcast()
    assert log == [("after", ()), ("late", ())]


def test_unbind_all_ends_the_broadcast():
    d, log = z.Delegate(), []

    def clear():
        log.append("clear")
        d.unbindAll()

    d.bind(clear)
    d.bind(recorder(log, "after"))
    d.broadcast()
    assert log == ["clear"]
    d.broadcast()
    assert log == ["clear"]


def test_callable_released_during_its_own_call_stays_alive_for_the_call():
    d, log = z.Delegate(), []

    class Callback:
        def __call__(self):
            d.unbindAll()
            gc.collect()
            log.append(self.name)  # self must still exist

    c = Callback()
    c.name = "alive"
    ref = weakref.ref(c)
    d.bind(c)
    del c
    d.broadcast()
    assert log == ["alive"]
    assert ref() is None


def test_type_error_is_wrapped_and_stops_the_broadcast():
    d, log = z.Delegate(), []

    def takes_nothing():
        log.append("called")

    d.bind(takes_nothing)
    d.bind(recorder(log, "after"))
    out, err = sys.stdout, sys.stderr
    with pytest.raises(TypeError) as info:
        d.broadcast(1)
    assert sys.stdout is out and sys.stderr is err
    prefix = "Invalid broadcast arguments when calling callback " + str(takes_nothing) + "\nTypeError: "
    message = str(info.value)
    assert message.startswith(prefix)
    assert "takes 0 positional arguments but 1 was given" in message
    assert log == []


def test_type_error_subclass_raised_inside_a_callback_is_wrapped_too():
    class Mine(TypeError):
        pass

    def f():
        raise Mine("inner")

    d = z.Delegate()
    d.bind(f)
    with pytest.raises(TypeError, match=r"^Invalid broadcast arguments when calling callback .*\nMine: inner") as info:
        d.broadcast()
    assert type(info.value) is TypeError


def test_other_errors_propagate_unchanged():
    error = ValueError("boom")
    log = []

    def f():
        raise error

    d = z.Delegate()
    d.bind(f)
    d.bind(recorder(log, "after"))
    with pytest.raises(ValueError) as info:
        d.broadcast()
    assert info.value is error
    assert log == []


def test_failing_text_of_the_callable_replaces_the_type_error_and_restores_streams():
    class Bad:
        def __call__(self):
            pass

        def __str__(self):
            print("noise")
            raise KeyError("no text")

    d = z.Delegate()
    d.bind(Bad())
    out, err = sys.stdout, sys.stderr
    with pytest.raises(KeyError, match="no text"):
        d.broadcast(1)
    assert sys.stdout is out and sys.stderr is err


def test_eq_raising_during_unbind_keeps_the_list_whole():
    log = []

    class Cb:
        def __init__(self, name, fail=False):
            self.name, self.fail = name, fail

        def __call__(self):
            log.append(self.name)

        def __eq__(self, other):
            if self.fail:
                raise RuntimeError("no compare")
            return self.name == getattr(other, "name", None)

        __hash__ = None

    target = Cb("t")
    d = z.Delegate()
    for cb in (Cb("t"), Cb("a"), Cb("x", fail=True), Cb("t"), Cb("b")):
        d.bind(cb)
    with pytest.raises(RuntimeError, match="no compare"):
        d.unbind(target)
    # the first match went; everything from the failing entry on stayed
    d.broadcast()
    assert log == ["a", "x", "t", "b"]


def test_eq_that_changes_the_delegate_during_unbind():
    d, log = z.Delegate(), []

    class Meddler:
        def __call__(self):
            log.append("m")

        def __eq__(self, other):
            d.unbindAll()
            d.bind(recorder(log, "new"))
            return True

        __hash__ = None

    d.bind(Meddler())
    d.bind(recorder(log, "f"))
    d.unbind(recorder(log, "x"))
    d.broadcast()
    assert log == [("new", ())]


def test_destroying_a_delegate_releases_its_callables():
    class Cb:
        def __call__(self):
            pass

    c = Cb()
    ref = weakref.ref(c)
    d = z.Delegate()
    d.bind(c)
    del c
    assert ref() is not None
    del d
    gc.collect()
    assert ref() is None
