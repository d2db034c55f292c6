#!/usr/bin/env python3
"""Writes the engine's sprite palettes (JASC-PAL, 256 colours each).

The standard palette is a 6x6x6 colour cube followed by a 40-step grey ramp;
every other palette is a set of 32-step ramps through a few themed colours.
Run from anywhere: the files are written next to this script.
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 256


def cube_and_greys():
    levels = [round(i * 255 / 5) for i in range(6)]
    colours = [(r, g, b) for r in levels for g in levels for b in levels]
    greys = SIZE - len(colours)
    colours += [(v, v, v) for v in (round(i * 255 / (greys - 1)) for i in range(greys))]
    return colours


def ramp(stops, steps):
    """`steps` colours through the stops, first and last stop included."""
    out = []
    for i in range(steps):
        t = i * (len(stops) - 1) / (steps - 1)
        k = min(int(t), len(stops) - 2)
        f = t - k
        a, b = stops[k], stops[k + 1]
        out.append(tuple(round(a[c] + (b[c] - a[c]) * f) for c in range(3)))
    return out


def ramps(*stop_lists):
    steps = SIZE // len(stop_lists)
    colours = [c for stops in stop_lists for c in ramp(stops, steps)]
    assert len(colours) == SIZE
    return colours


PALETTES = {
    "Standard_Graphics.pal": cube_and_greys(),
    "1_Cliff.pal": ramps(
        [(24, 18, 14), (92, 70, 52), (168, 140, 110)],
        [(30, 28, 30), (96, 94, 98), (190, 188, 184)],
        [(48, 30, 16), (132, 84, 44), (214, 168, 112)],
        [(40, 36, 24), (110, 102, 70), (200, 192, 150)],
        [(20, 24, 28), (70, 82, 92), (150, 164, 170)],
        [(60, 40, 30), (150, 104, 78), (236, 204, 176)],
        [(34, 40, 20), (84, 96, 50), (150, 160, 100)],
        [(0, 0, 0), (128, 120, 112), (255, 250, 244)],
    ),
    "2_OakTree.pal": ramps(
        [(8, 24, 6), (40, 92, 26), (120, 176, 70)],
        [(14, 34, 10), (62, 118, 38), (170, 210, 96)],
        [(20, 40, 14), (78, 110, 40), (190, 200, 120)],
        [(26, 16, 8), (84, 56, 30), (160, 120, 78)],
        [(34, 22, 12), (104, 72, 40), (184, 146, 98)],
        [(40, 40, 10), (120, 120, 34), (220, 210, 110)],
        [(60, 30, 8), (160, 90, 30), (240, 180, 90)],
        [(0, 0, 0), (100, 110, 90), (250, 252, 240)],
    ),
    "3_PalmTree.pal": ramps(
        [(20, 40, 8), (86, 130, 30), (190, 220, 90)],
        [(30, 50, 10), (120, 150, 40), (230, 236, 130)],
        [(50, 34, 14), (140, 100, 50), (226, 186, 120)],
        [(60, 44, 20), (166, 128, 70), (246, 220, 160)],
        [(40, 30, 20), (110, 84, 56), (200, 170, 130)],
        [(70, 60, 10), (190, 160, 40), (255, 236, 140)],
        [(16, 48, 30), (50, 130, 90), (150, 220, 170)],
        [(0, 0, 0), (120, 110, 90), (255, 250, 230)],
    ),
    "4_PineTree.pal": ramps(
        [(4, 18, 14), (22, 64, 44), (80, 130, 96)],
        [(6, 22, 20), (30, 76, 62), (100, 150, 124)],
        [(10, 26, 12), (40, 84, 40), (120, 160, 100)],
        [(20, 12, 8), (64, 40, 26), (130, 96, 70)],
        [(26, 18, 14), (80, 58, 44), (150, 120, 96)],
        [(30, 30, 20), (90, 86, 60), (170, 164, 130)],
        [(12, 20, 30), (50, 70, 90), (130, 150, 170)],
        [(0, 0, 0), (90, 100, 96), (240, 246, 240)],
    ),
    "5_SnowPineTree.pal": ramps(
        [(100, 120, 140), (190, 206, 222), (255, 255, 255)],
        [(80, 100, 130), (170, 190, 216), (240, 248, 255)],
        [(120, 130, 150), (200, 210, 224), (250, 252, 255)],
        [(4, 18, 14), (22, 64, 44), (80, 130, 96)],
        [(10, 30, 28), (50, 90, 80), (150, 190, 180)],
        [(20, 12, 8), (64, 40, 26), (130, 96, 70)],
        [(40, 50, 70), (110, 130, 160), (210, 224, 240)],
        [(0, 0, 0), (128, 134, 140), (255, 255, 255)],
    ),
    "6_FireEffects.pal": ramps(
        [(0, 0, 0), (120, 10, 0), (255, 60, 0)],
        [(80, 0, 0), (220, 70, 0), (255, 170, 20)],
        [(160, 40, 0), (255, 150, 0), (255, 240, 120)],
        [(200, 120, 0), (255, 220, 60), (255, 255, 255)],
        [(20, 16, 14), (90, 80, 76), (190, 184, 180)],
        [(40, 30, 30), (120, 100, 96), (220, 210, 206)],
        [(60, 0, 20), (200, 30, 40), (255, 120, 110)],
        [(0, 0, 0), (140, 90, 60), (255, 250, 220)],
    ),
}


def jasc(colours):
    lines = ["JASC-PAL", "0100", str(len(colours))]
    lines += ["%d %d %d" % c for c in colours]
    return "\n".join(lines) + "\n"


def main():
    for name, colours in PALETTES.items():
        assert len(colours) == SIZE and all(0 <= v <= 255 for c in colours for v in c), name
        with open(os.path.join(HERE, name), "w", newline="\n") as f:
            f.write(jasc(colours))


if __name__ == "__main__":
    main()
