"""Cost of the user-interface overlay per frame: the same scene without an
overlay, with an empty one, with 20 Python elements, and with the frame
statistics (DebugFPS, its lines rebuilt every 0.2 s and every frame),
measured in this run.

Two stopwatch components enclose the overlay in the window's order and time
its per-frame and render hooks in every frame (the render mark waits for the
GL queue, so the rasterising is counted); the run without an overlay times
the empty gap between them, which is taken off. Each configuration runs once
to warm up, then REPEATS times interleaved with the others, for FRAMES frames
of a 1024 x 768 window. Figures are medians over all frames of the repeats;
the scene's frame is the median wall time per frame of the runs without an
overlay.
Run: ./scripts/bench overlay  (or with PYTHONPATH set to build/python)
"""
import os
import statistics
import sys
import tempfile
import time

os.environ.setdefault("SDL_VIDEODRIVER", "offscreen")

import zirvengine as z  # noqa: E402
import zirvprobe  # noqa: E402

W, H, FRAMES, REPEATS, ELEMENTS = 1024, 768, 200, 9, 20


class Empty(z.UIElement):
    def buildFrame(self):
        pass


def python_elements(ui):
    for _ in range(ELEMENTS):
        ui.create(Empty)


def frame_statistics(tick_rate):
    def populate(ui):
        ui.create(z.DebugFPS).tickRate = tick_rate
    return populate


def run(populate):
    """(per-frame (update, render) microseconds, wall ms per frame) of one
    run; populate None means no overlay at all, else it fills the overlay."""
    window = z.Window_(z.iVec2(W, H))
    counter = window.create(zirvprobe.FrameCounter, FRAMES)
    start = window.create(zirvprobe.Stopwatch)
    ui = None
    if populate is not None:
        ui = window.create(z.UIManager_)
        populate(ui)
    stop = window.create(zirvprobe.Stopwatch, start)
    began = time.perf_counter()
    window.run()
    wall = (time.perf_counter() - began) * 1000 / counter.frames
    if ui is not None:
        ui.delete()  # the next run makes its own overlay
    return list(stop.samples), wall


def main():
    os.chdir(tempfile.mkdtemp())  # Dear ImGui writes imgui.ini here
    ctx = z.Context()
    configs = {"none": None, "empty": lambda ui: None, f"{ELEMENTS} Python elements": python_elements,
               "DebugFPS": frame_statistics(0.2), "DebugFPS, rebuilt every frame": frame_statistics(0.0)}
    samples = {name: [] for name in configs}
    walls = []
    for populate in configs.values():
        run(populate)
    for _ in range(REPEATS):
        for name, populate in configs.items():
            frames, wall = run(populate)
            samples[name] += frames
            if populate is None:
                walls.append(wall)
    scene = statistics.median(walls)
    gap = [statistics.median(s[k] for s in samples["none"]) for k in (0, 1)]
    print(f"scene {W}x{H} without an overlay: {scene:.3f} ms/frame (median of {REPEATS} runs of {FRAMES} frames); "
          f"gap between the stopwatches {gap[0]:.1f} + {gap[1]:.1f} us")
    for name in list(configs)[1:]:
        update, render = (max(statistics.median(s[k] for s in samples[name]) - gap[k], 0.0) for k in (0, 1))
        cost = (update + render) / 1000
        print(f"overlay, {name}: update {update:.1f} us + render {render:.1f} us = {cost:.3f} ms/frame, "
              f"{100 * cost / scene:.1f}% of the scene's frame (ratio {(scene + cost) / scene:.3f})")
    del ctx
    return 0


if __name__ == "__main__":
    sys.exit(main())
