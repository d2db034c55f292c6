"""A generated terrain for the demo scene.

make_terrain(window) builds a Heightmap from a value-noise function of our
own, colours it by height, marks steep rock as not navigable and textures a
small paved square with a brick image written to a temporary folder at run
time. Run this file directly to look at it on its own:

    ./scripts/run examples/terrain.py
"""
import math
import os
import struct
import sys
import tempfile
import zlib

import zirvengine as z
from common import CloseOnEscape, arguments


def write_png(path, width, height, pixel):
    """Writes an RGBA PNG; pixel(x, y) gives a tuple of four bytes (row 0 on top)."""
    rows = b"".join(b"\x00" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def _lattice(ix, iy, seed):
    # Integer hash to [0, 1).
    h = (ix * 374761393 + iy * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFFFF) / float(1 << 24)


def _value_noise(x, y, seed):
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = x - ix, y - iy
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a = _lattice(ix, iy, seed) + (_lattice(ix + 1, iy, seed) - _lattice(ix, iy, seed)) * sx
    b = _lattice(ix, iy + 1, seed) + (_lattice(ix + 1, iy + 1, seed) - _lattice(ix, iy + 1, seed)) * sx
    return a + (b - a) * sy


def noise_height(x, y, seed=7, octaves=5):
    """Fractal value noise in about [-1, 1]."""
    total, amplitude, frequency, norm = 0.0, 1.0, 1.0 / 16.0, 0.0
    for o in range(octaves):
        total += amplitude * (2.0 * _value_noise(x * frequency, y * frequency, seed + o) - 1.0)
        norm += amplitude
        amplitude *= 0.5
        frequency *= 2.0
    return total / norm


# (height limit, colour) from low to high.
BANDS = [(-1.1999, z.Color("#2f5d8a")), (-0.6, z.Color("#d9c78f")), (1.6, z.Color("#40872d")),
         (3.2, z.Color("#5f6b3a")), (4.6, z.Color("#7b746b")), (1e9, z.Color("#f2f2f2"))]


def color_for(height):
    for limit, color in BANDS:
        if height < limit:
            return color
    return BANDS[-1][1]


def brick_texture(folder):
    path = os.path.join(folder, "bricks.png")

    def pixel(x, y):
        row = y // 8
        mortar = y % 8 == 0 or (x + (4 if row % 2 else 0)) % 16 == 0
        return (200, 195, 185, 255) if mortar else (150 + (x * 7 + y * 3) % 30, 60, 40, 255)

    write_png(path, 32, 32, pixel)
    return path


def make_terrain(window, cells=64, amplitude=6.0, seed=7):
    """Creates the terrain component in `window` and returns it."""
    nv = cells + 1
    # Water lies flat at the sea level.
    sea = -1.2
    heights = [max(amplitude * noise_height(x, y, seed), sea) for x in range(nv) for y in range(nv)]
    hm = window.create(z.Heightmap, z.iVec2(cells, cells), heights)
    hm.setColors([color_for(h) for h in heights])

    # A flat paved square in the middle, drawn with the generated texture.
    folder = tempfile.mkdtemp(prefix="zirv_terrain_")
    texture = hm.loadTexture(brick_texture(folder))
    c0, c1 = cells // 2 - 3, cells // 2 + 3
    level = hm.getHeight(z.Vec2(c0, c0))
    for x in range(c0, c1 + 1):
        for y in range(c0, c1 + 1):
            hm.setHeight(z.iVec2(x, y), level)
    for x in range(c0, c1):
        for y in range(c0, c1):
            hm.setTextureID(z.iVec2(x, y), texture)

    # Steep or snowy cells cannot be walked on.
    for x in range(cells):
        for y in range(cells):
            corners = [heights[(x + dx) * nv + y + dy] for dx in (0, 1) for dy in (0, 1)]
            if max(corners) - min(corners) > 1.5 or min(corners) > 4.6:
                hm.setIsNavigable(z.iVec2(x, y), False)
    return hm


def aim_camera(camera, hm):
    """Looks at the terrain's centre from its south-west, above the hills."""
    size = hm.maxCoord
    camera.targetPosition = z.Vec3(-0.25 * size.x, -0.25 * size.y, 0.6 * size.x)
    camera.targetDirection = z.Vec3(0.75 * size.x, 0.75 * size.y, -0.6 * size.x)


def main():
    args = arguments(__doc__)
    ctx = z.Context()
    window = z.Window_(z.iVec2(1024, 768))
    hm = make_terrain(window)
    aim_camera(window.camera, hm)
    window.create(z.EventManager_).create(CloseOnEscape)
    window.run(args.steps)
    del hm, window, ctx


if __name__ == "__main__":
    main()
