#!/usr/bin/env python3
"""Seeds of the palette target: JASC-PAL texts with CRLF and LF line ends,
colours out of byte range, short files and trailing text.

    fuzz/palette_seeds.py FOLDER
"""
import os
import sys

SEEDS = [
    "JASC-PAL\r\n0100\r\n4\r\n0 0 0\r\n255 255 255\r\n10 20 30\r\n256 0 0\r\n",
    "JASC-PAL\n0100\n2\n1 2 3\n",
    "x\ny\n3 trailing\n9 9 9 extra\n\n",
    "JASC-PAL\n0100\n256\n" + "".join(f"{i} {255 - i} {i // 2}\n" for i in range(256)),
]

if __name__ == "__main__":
    os.makedirs(sys.argv[1], exist_ok=True)
    for i, text in enumerate(SEEDS):
        with open(os.path.join(sys.argv[1], f"seed{i}.pal"), "w", newline="") as f:
            f.write(text)
