"""Memory that a window with a terrain leaves behind once the script lets go of it.

Runs 200 windows (160 x 120, a 64 x 64 terrain, two frames each) in one process, three times, and prints the
resident memory each ended window left behind (median of the runs) against what one such window takes while it is
alive, both measured in this run. The goal is a figure within the noise of zero.
Run: ./scripts/bench window_memory  (or with PYTHONPATH set to build/python)
"""
import gc
import statistics
import sys

import zirvengine as z

WINDOWS, RUNS, WARM_UP, LIVE = 200, 3, 20, 20


def rss_kb():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * 4


def window_with_terrain():
    w = z.Window_(z.iVec2(160, 120))
    w.create(z.Heightmap, z.iVec2(64, 64))
    w.run(2)
    return w


def ended_windows(n):
    for _ in range(n):
        window_with_terrain()
        gc.collect()


def main():
    ctx = z.Context()
    ended_windows(WARM_UP)

    per_window = []
    for _ in range(RUNS):
        before = rss_kb()
        ended_windows(WINDOWS)
        gc.collect()
        per_window.append((rss_kb() - before) / WINDOWS)

    # The baseline: what a window and its terrain take while the script holds them.
    before = rss_kb()
    live = [window_with_terrain() for _ in range(LIVE)]
    live_kb = (rss_kb() - before) / LIVE
    del live
    gc.collect()

    left = statistics.median(per_window)
    noise = max(per_window) - min(per_window) + 4.0 / WINDOWS  # run-to-run spread plus one page over the run
    print(f"a live window with a 64x64 terrain: {live_kb:.0f} KB")
    if abs(left) <= noise:
        print(f"left behind by each of {WINDOWS} ended windows (median of {RUNS} runs): within the noise "
              f"(at most {noise:.2f} KB, {100 * noise / live_kb:.3f} % of a live window)")
    else:
        print(f"left behind by each of {WINDOWS} ended windows (median of {RUNS} runs): {left:.2f} KB, "
              f"{100 * left / live_kb:.3f} % of a live window (run-to-run spread {noise:.2f} KB)")
    del ctx


if __name__ == "__main__":
    sys.exit(main())
