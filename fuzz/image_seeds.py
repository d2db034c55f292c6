"""Writes the seed files of the image fuzz target into the folder given.

PNGs of every colour type and bit depth (plain and interlaced, with a palette,
transparency and text chunks), BMPs of every depth and header kind, and the
hostile files of tests/data/repro. Run by scripts/fuzz; no corpus is committed.
"""
import os
import shutil
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


# Adam7: first column, first row, column step, row step of each pass.
PASSES = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def png(width, height, depth, colour_type, interlace=0, extra=b""):
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    def image(w, h):
        # every filter type once in a while
        row_bytes = (w * channels * depth + 7) // 8
        return b"".join(bytes([y % 5]) + bytes((x * 7 + y * 3) % 256 for x in range(row_bytes)) for y in range(h))
    if interlace:
        rows = b""
        for x0, y0, dx, dy in PASSES:
            w, h = (width - x0 + dx - 1) // dx, (height - y0 + dy - 1) // dy
            if w > 0 and h > 0:
                rows += image(w, h)
    else:
        rows = image(width, height)
    plte = b""
    if colour_type == 3:
        plte = chunk(b"PLTE", bytes(range(48))) + chunk(b"tRNS", bytes([0, 128, 255]))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, interlace))
            + plte + extra + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def bmp(width, height, bpp, header=40, masks=None):
    row = (width * bpp + 31) // 32 * 4
    pixels = b"".join(bytes((x + y) % 256 for x in range(row)) for y in range(abs(height)))
    colours = (1 << bpp) * 4 if bpp <= 8 else 0
    mask_bytes = struct.pack("<III", *masks) if masks else b""
    offset = 14 + header + len(mask_bytes) + colours
    if header == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, bpp)
        colours = (1 << bpp) * 3 if bpp <= 8 else 0
        offset = 14 + 12 + colours
        palette = bytes(i % 256 for i in range(colours))
    else:
        info = struct.pack("<IiiHHIIiiII", header, width, height, 1, bpp, 3 if masks else 0, len(pixels), 2835, 2835, 0, 0)
        info += bytes(header - len(info))
        palette = bytes(i % 256 for i in range(colours))
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + mask_bytes + palette + pixels


def seeds():
    for depth in (1, 2, 4, 8, 16):
        yield f"grey{depth}.png", png(9, 5, depth, 0)
    for depth in (1, 2, 4, 8):
        yield f"palette{depth}.png", png(7, 6, depth, 3)
    for colour_type in (2, 4, 6):
        for depth in (8, 16):
            yield f"type{colour_type}-{depth}.png", png(6, 4, depth, colour_type)
            yield f"type{colour_type}-{depth}-interlaced.png", png(11, 9, depth, colour_type, interlace=1)
    yield "text.png", png(4, 4, 8, 6, extra=chunk(b"tEXt", b"Comment\0seed") + chunk(b"gAMA", struct.pack(">I", 45455)))
    yield "wide.png", png(2000, 1, 8, 0)
    for bpp in (1, 4, 8, 24, 32):
        yield f"bmp{bpp}.bmp", bmp(5, 3, bpp)
    yield "bmp24-topdown.bmp", bmp(4, -3, 24)
    yield "bmp8-core.bmp", bmp(6, 2, 8, header=12)
    yield "bmp16-fields.bmp", bmp(3, 3, 16, masks=(0xF800, 0x07E0, 0x001F))
    yield "bmp32-fields-v4.bmp", bmp(3, 2, 32, header=108, masks=(0xFF0000, 0xFF00, 0xFF))
    repro = os.path.join(HERE, "..", "tests", "data", "repro")
    for name in sorted(os.listdir(repro)):
        if name.endswith((".gif", ".webp")):
            with open(os.path.join(repro, name), "rb") as f:
                yield name, f.read()


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(out, exist_ok=True)
    for name, data in seeds():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
