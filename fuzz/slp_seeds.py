#!/usr/bin/env python3
"""Seeds of the SLP target: small SLP files that use every command byte,
every palette choice, empty rows and layouts of 1 to 23 frames.

    fuzz/slp_seeds.py FOLDER
"""
import os
import struct
import sys

END = b"\x0f"


def slp(frames):
    """frames: (width, properties, rows); a row is None (empty) or (left, command bytes)."""
    out = bytearray(b"2.0N" + struct.pack("<i", len(frames)) + b"fuzz seed".ljust(24, b"\0"))
    out += bytes(32 * len(frames))
    for j, (width, properties, rows) in enumerate(frames):
        outlines = len(out)
        offsets = outlines + 4 * len(rows)
        out += bytes(8 * len(rows))
        for r, row in enumerate(rows):
            if row is None:
                struct.pack_into("<HH", out, outlines + 4 * r, 0x8000, 0x8000)
                continue
            left, commands = row
            struct.pack_into("<HH", out, outlines + 4 * r, left, 0)
            struct.pack_into("<I", out, offsets + 4 * r, len(out))
            out += commands
        struct.pack_into("<IIIIiiii", out, 32 + 32 * j, offsets, outlines, 0, properties, width, len(rows),
                         width // 2, len(rows))
    return bytes(out)


def main():
    folder = sys.argv[1]
    every_command = [
        (0, b"\x0c\x01\x02\x03" + END),                      # copy
        (0, b"\x15\x04\x07" + END),                          # skip, then copy
        (0, b"\x01\x64" + b"\x1f"),                          # skip from the next byte, end 0x1F
        (0, b"\x02\x02\x05\x06" + END),                      # long copy
        (0, b"\x13\x2c\x27\x07" + END),                      # long skip, fill
        (0, b"\x36\x00\x01\x02\x06\x14" + bytes(range(20)) + END),  # player copies
        (0, b"\x37\x09\x07\x28\x08" + END),                  # fills
        (0, b"\x4a\x01\x0a\x1e\x00" + END),                  # player fills
        (0, b"\x3b\x0b\x14" + END),                          # shadows
        (0, b"\x4e\x5e\x04\x6e\x7e\x02\x8e\x9e\xae\x0e\xfe\x04\x01" + b"\xff"),  # extended
        (3, b"\x00\x04\x01" + END),                          # nothing, after a left outline
    ]
    files = [[(64, 0, every_command)]]
    files.append([(4, p, [(0, b"\x47\xc8" + END)])
                  for p in (0, 0x10, 0x18, 0x10000, 0x20000, 0x30000, 0x40000, 0x50000, 0x60000, 7, 0x70000)])
    for n in (1, 12, 23):
        files.append([(3 + j % 5, 0, [(0, b"\x37\x01" + END), None, (0, b"\x04\x02" + END)]) for j in range(n)])
    os.makedirs(folder, exist_ok=True)
    for i, frames in enumerate(files):
        with open(os.path.join(folder, f"seed{i}.slp"), "wb") as f:
            f.write(slp(frames))


if __name__ == "__main__":
    main()
