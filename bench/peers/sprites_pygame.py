"""pygame peer of the unit-drawing benchmark: N animated 32 x 48 sprites with
per-pixel alpha moving over a 1024 x 768 window, blitted in one call a frame.
Runs under the system Python with Debian's python3-pygame.

    python3 sprites_pygame.py N FRAMES     -> milliseconds per frame: wall, CPU (all threads)
"""
import math
import random
import sys
import time

import pygame

W, H, SW, SH, FRAMES = 1024, 768, 32, 48, 8


def sheet():
    frames = []
    for f in range(FRAMES):
        s = pygame.Surface((SW, SH), pygame.SRCALPHA)
        s.fill((0, 0, 0, 128), pygame.Rect(5, 2, 22, 44))
        s.fill((60 + 20 * f, 90, 200, 255), pygame.Rect(7 + (f % 4) - 2, 5, 18, 39))
        frames.append(s.convert_alpha())
    return frames


def main():
    n, count = int(sys.argv[1]), int(sys.argv[2])
    pygame.display.init()
    screen = pygame.display.set_mode((W, H))
    images = sheet()
    rng = random.Random(7)
    sprites = []
    for _ in range(n):
        d = rng.uniform(0, 2 * math.pi)
        sprites.append([rng.uniform(0, W), rng.uniform(0, H), math.cos(d), math.sin(d), rng.randrange(FRAMES)])

    def frame(number):
        pygame.event.pump()
        screen.fill((64, 128, 50))
        advance = number % 4 == 0
        for s in sprites:
            s[0] = (s[0] + s[2]) % W
            s[1] = (s[1] + s[3]) % H
            if advance:
                s[4] = (s[4] + 1) % FRAMES
        screen.blits([(images[s[4]], (s[0], s[1])) for s in sprites], doreturn=False)
        pygame.display.flip()

    for i in range(5):
        frame(i)
    start, cpu = time.perf_counter(), time.process_time()
    for i in range(count):
        frame(i)
    print(f"{(time.perf_counter() - start) * 1000 / count:.6f} {(time.process_time() - cpu) * 1000 / count:.6f}")


if __name__ == "__main__":
    main()
