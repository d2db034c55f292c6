"""pyglet peer of the unit-drawing benchmark: N animated 32 x 48 sprites with
per-pixel alpha moving over a 1024 x 768 window, drawn as one batch a frame.
Runs under the system Python with Debian's python3-pyglet.

    python3 sprites_pyglet.py N FRAMES     -> milliseconds per frame: wall, CPU (all threads)
"""
import math
import random
import sys
import time

import pyglet

W, H, SW, SH, FRAMES = 1024, 768, 32, 48, 8


def sheet():
    data = bytearray(SW * FRAMES * SH * 4)
    for f in range(FRAMES):
        for y in range(SH):
            for x in range(SW):
                i = (y * SW * FRAMES + f * SW + x) * 4
                if 7 + (f % 4) - 2 <= x < 25 + (f % 4) - 2 and 5 <= y < 44:
                    data[i:i + 4] = bytes((60 + 20 * f, 90, 200, 255))
                elif 5 <= x < 27 and 2 <= y < 46:
                    data[i:i + 4] = bytes((0, 0, 0, 128))
    image = pyglet.image.ImageData(SW * FRAMES, SH, "RGBA", bytes(data))
    # regions of one texture: changing a sprite's frame only changes its texture coordinates
    return list(pyglet.image.TextureGrid(pyglet.image.ImageGrid(image, 1, FRAMES)))


def main():
    n, count = int(sys.argv[1]), int(sys.argv[2])
    window = pyglet.window.Window(W, H, vsync=False)
    pyglet.gl.glClearColor(0.25, 0.5, 0.2, 1.0)
    images = sheet()
    batch = pyglet.graphics.Batch()
    rng = random.Random(7)
    sprites, motion = [], []
    for _ in range(n):
        d = rng.uniform(0, 2 * math.pi)
        f = rng.randrange(FRAMES)
        sprites.append(pyglet.sprite.Sprite(images[f], rng.uniform(0, W), rng.uniform(0, H), batch=batch))
        motion.append([math.cos(d), math.sin(d), f])

    def frame(number):
        window.switch_to()
        window.dispatch_events()
        window.clear()
        advance = number % 4 == 0
        for s, m in zip(sprites, motion):
            s.position = ((s.x + m[0]) % W, (s.y + m[1]) % H)
            if advance:
                m[2] = (m[2] + 1) % FRAMES
                s.image = images[m[2]]
        batch.draw()
        window.flip()

    for i in range(5):
        frame(i)
    start, cpu = time.perf_counter(), time.process_time()
    for i in range(count):
        frame(i)
    print(f"{(time.perf_counter() - start) * 1000 / count:.6f} {(time.process_time() - cpu) * 1000 / count:.6f}")
    window.close()


if __name__ == "__main__":
    main()
