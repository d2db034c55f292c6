import json

import pytest

import zirvengine as z


def test_clock_has_no_constructor():
    with pytest.raises(TypeError, match="zirvengine.Clock: No constructor defined!"):
        z.Clock()
    assert z.Clock.__bases__ == z.Chrono.__bases__


def test_chrono_arguments():
    with pytest.raises(TypeError):
        z.Chrono(1.5)
    with pytest.raises(TypeError):
        z.Chrono(totalTime=10)


def test_real_clock_does_not_decrease():
    times = [z.Clock.getAbsoluteTime() for _ in range(1000)]
    assert times == sorted(times)


# (start ticks, total, ms after start) -> elapsed, remaining, fraction, running
CHRONO_CASES = {
    "fresh": (1000, 1000, 0, (0, 1000, 0.0, True)),
    "quarter": (1000, 1000, 250, (250, 750, 0.25, True)),
    "at the end": (1000, 1000, 1000, (1000, 0, 1.0, False)),
    "past the end": (1000, 1000, 1500, (1500, 0, 1.0, False)),
    "zero length at once": (1000, 0, 0, (0, 0, 1.0, False)),
    "zero length later": (1000, 0, 10, (10, 0, 1.0, False)),
    "negative length": (1000, -100, 50, (50, 0, -0.5, False)),
    # tick count crossing 2^31: modular difference
    "across 2^31": (2**31 - 100, 1000, 300, (300, 700, 0.3, True)),
    # crossing the 32-bit wrap of SDL_GetTicks
    "across 2^32": (2**32 - 100, 1000, 300, (300, 700, 0.3, True)),
    # total - elapsed below -2^31 stays 0
    "most negative length": (1000, -2**31, 1, (1, 0, f"{-1 / 2**31:.9g}", False)),
    "longest length": (1000, 2**31 - 1, 0, (0, 2**31 - 1, 0.0, True)),
}

CHILD = """
import json, sys
import fakesdl
import zirvengine as z

cases = json.loads(sys.argv[1])
out = {}
for name, (start, total, after, _) in cases.items():
    fakesdl.set_ticks(start)
    c = z.Chrono(total)
    fakesdl.advance(after)
    out[name] = [c.getElapsedTime(), c.getRemainingTime(), c.getPercentageElapsed(),
                 c.isStillRunning(), c.getTotalTime()]

fakesdl.set_ticks(5000)
c = z.Chrono(1000)
fakesdl.advance(700)
c.reset(500)
fakesdl.advance(100)
out["reset"] = [c.getTotalTime(), c.getElapsedTime(), c.getRemainingTime()]

clock = []
for t in (0, 123456, 2**31 - 1, 2**31 + 5):
    fakesdl.set_ticks(t)
    clock.append(z.Clock.getAbsoluteTime())
out["clock"] = clock
print(json.dumps(out))
"""


@pytest.fixture(scope="module")
def chrono_results():
    from conftest import run_child
    proc = run_child(CHILD, fake_sdl=True, args=(json.dumps(CHRONO_CASES),))
    return json.loads(proc.stdout)


@pytest.mark.parametrize("name", list(CHRONO_CASES))
def test_chrono_values(chrono_results, name):
    start, total, after, (elapsed, remaining, fraction, running) = CHRONO_CASES[name]
    got_elapsed, got_remaining, got_fraction, got_running, got_total = chrono_results[name]
    assert (got_elapsed, got_remaining, got_running, got_total) == (elapsed, remaining, running, total)
    assert got_fraction == pytest.approx(float(fraction), rel=1e-6)


def test_chrono_reset(chrono_results):
    assert chrono_results["reset"] == [500, 100, 400]


def test_clock_reads_the_tick_count(chrono_results):
    # the tick count taken as a 32-bit signed int
    assert chrono_results["clock"] == [0, 123456, 2**31 - 1, -2**31 + 5]
