/*
 * Turns pixel rows into run-length commands and lays frames out as the bytes of an SLP file. Small
 * builders return the bytes of one command and are joined with operator+; encodeRow chooses among
 * them, and encodeFrame applies it row by row. write then takes finished frames, whether encoded
 * here or put together by hand, and places tables, commands and frame records, and writeFile
 * stores the result. Counts that do not fit a command's bits throw std::invalid_argument instead
 * of being cut off.
 */
#include "tools/slp_writer.h"

#include <fstream>
#include <stdexcept>

namespace slpw {

namespace {

// Stores v with the lowest byte first: 0x20000 becomes 00 00 02 00. It overwrites in place, so out
// must already reach at + 4.
void put32(Bytes& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void put16(Bytes& out, size_t at, uint16_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}
// The limit itself is refused: with 256, the largest count is 255.
void checkCount(int n, int limit, const char* what) {
    if (n < 0 || n >= limit) throw std::invalid_argument(std::string(what) + ": count out of range");
}
// A count in the high nibble, or 0 there and the count in the next byte.
Bytes nibbleCount(int n, uint8_t low) {
    // With low = 7, a count of 5 gives the single byte 0x57, and 20 gives 0x07 0x14. Zero must
    // take the two-byte form, because a zero high nibble announces a count byte.
    checkCount(n, 256, "slp command");
    if (n > 0 && n < 16) return {static_cast<uint8_t>(n << 4 | low)};
    return {low, static_cast<uint8_t>(n)};
}

}  // namespace

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes copy(const Bytes& indices) {
    const int n = static_cast<int>(indices.size());
    // The short form has six bits for the count, above two zero bits: 3 indices give 0x0C. From 64
    // on the count would not fit.
    if (n >= 64) return longCopy(indices);
    return Bytes{static_cast<uint8_t>(n << 2)} + indices;
}

Bytes longCopy(const Bytes& indices) {
    const int n = static_cast<int>(indices.size());
    checkCount(n, 4096, "long copy");
    // The upper four bits of the 12-bit count share the command byte: 300 is 0x12C and gives 0x12
    // 0x2C.
    return Bytes{static_cast<uint8_t>((n >> 8) << 4 | 2), static_cast<uint8_t>(n & 255)} + indices;
}

// Picks the shortest form: 5 gives 0x15, 100 gives 0x01 0x64, and 300 goes to longSkip. Zero needs
// the two-byte form, and a negative count falls through to longSkip, whose check throws.
Bytes skip(int n) {
    if (n > 0 && n < 64) return {static_cast<uint8_t>(n << 2 | 1)};
    if (n >= 0 && n < 256) return {1, static_cast<uint8_t>(n)};
    return longSkip(n);
}

Bytes longSkip(int n) {
    checkCount(n, 4096, "long skip");
    return {static_cast<uint8_t>((n >> 8) << 4 | 3), static_cast<uint8_t>(n & 255)};
}

Bytes playerCopy(const Bytes& indices) { return nibbleCount(static_cast<int>(indices.size()), 6) + indices; }
Bytes fill(int n, uint8_t index) { return nibbleCount(n, 7) + Bytes{index}; }
Bytes playerFill(int n, uint8_t index) { return nibbleCount(n, 10) + Bytes{index}; }
Bytes shadow(int n) { return nibbleCount(n, 11); }

// A negative b means the command has no operand byte: extended(5, 4) gives 0x5E 0x04, extended(4)
// only 0x4E.
Bytes extended(int e, int b) {
    checkCount(e, 16, "extended command");
    Bytes out{static_cast<uint8_t>(e << 4 | 14)};
    if (b >= 0) out.push_back(static_cast<uint8_t>(b));
    return out;
}

Bytes endOfRow(int high) {
    checkCount(high, 16, "end of row");
    return {static_cast<uint8_t>(high << 4 | 15)};
}

Row encodeRow(const std::vector<Pixel>& pixels) {
    Row row;
    size_t first = 0, last = pixels.size();
    while (first < last && pixels[first].kind == Pixel::transparent) ++first;
    while (last > first && pixels[last - 1].kind == Pixel::transparent) --last;
    // Reached for a row of zero width as well as for one that is wholly transparent.
    if (first == last) {
        row.empty = true;
        return row;
    }
    // Both margins count transparent pixels outside the drawn span: with 10 pixels drawn from 2 to
    // 6, left is 2 and right is 3.
    row.left = static_cast<uint16_t>(first);
    row.right = static_cast<uint16_t>(pixels.size() - last);

    size_t i = first;
    // Counts like pixels from a position, stopping at limit or at the end of the drawn span. The
    // index is ignored for transparent and shadow pixels, whose commands carry none.
    auto runLength = [&](size_t from, size_t limit) {
        size_t j = from + 1;
        while (j < last && j - from < limit && pixels[j].kind == pixels[from].kind &&
               (pixels[j].kind == Pixel::transparent || pixels[j].kind == Pixel::shadow ||
                pixels[j].index == pixels[from].index))
            ++j;
        return j - from;
    };
    while (i < last) {
        const Pixel& p = pixels[i];
        // The limits are the largest counts the commands can hold. A longer run is split by the
        // outer loop: 300 equal colours become fills of 255 and 45.
        const size_t same = runLength(i, p.kind == Pixel::transparent ? 4095 : 255);
        if (p.kind == Pixel::transparent) {
            row.commands = row.commands + skip(static_cast<int>(same));
            i += same;
        } else if (p.kind == Pixel::shadow) {
            row.commands = row.commands + shadow(static_cast<int>(same));
            i += same;
        } else if (same >= 3) {
            const int n = static_cast<int>(same);
            row.commands = row.commands + (p.kind == Pixel::color ? fill(n, p.index) : playerFill(n, p.index));
            i += same;
        } else {
            // A literal run up to the next run of three alike or change of kind.
            Bytes indices;
            const size_t limit = p.kind == Pixel::color ? 4095 : 255;
            // The first pass always takes a pixel, since same was below 3, so the outer loop moves
            // on. Colours 5 5 6 6 6 give a copy of 5 5, then a fill of three 6s.
            while (i < last && pixels[i].kind == p.kind && indices.size() < limit && runLength(i, 3) < 3) {
                indices.push_back(pixels[i].index);
                ++i;
            }
            row.commands = row.commands + (p.kind == Pixel::color ? copy(indices) : playerCopy(indices));
        }
    }
    row.commands = row.commands + endOfRow();
    return row;
}

Frame encodeFrame(int width, int height, const std::vector<Pixel>& pixels, int hotspotX, int hotspotY,
                  uint32_t properties) {
    // The row slices below rely on this: with too few pixels their iterators would run past the
    // end.
    if (width < 0 || height < 0 || pixels.size() != static_cast<size_t>(width) * height)
        throw std::invalid_argument("encodeFrame: pixel count does not match the size");
    Frame f;
    f.width = width;
    f.height = height;
    f.hotspotX = hotspotX;
    f.hotspotY = hotspotY;
    f.properties = properties;
    for (int y = 0; y < height; ++y)
        f.rows.push_back(encodeRow({pixels.begin() + static_cast<ptrdiff_t>(y) * width,
                                    pixels.begin() + static_cast<ptrdiff_t>(y + 1) * width}));
    return f;
}

Bytes write(const std::vector<Frame>& frames) {
    // The header and the frame records are reserved as zeros first, and the records are filled in
    // once the offsets are known.
    Bytes out(32 + 32 * frames.size(), 0);
    const char version[4] = {'2', '.', '0', 'N'};
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(version[i]);
    put32(out, 4, static_cast<uint32_t>(frames.size()));
    const char comment[] = "zirvengine sprite";
    for (size_t i = 0; i < sizeof comment - 1; ++i) out[8 + i] = static_cast<uint8_t>(comment[i]);

    for (size_t j = 0; j < frames.size(); ++j) {
        const Frame& f = frames[j];
        const size_t rows = f.rows.size();
        const size_t outlines = out.size();
        const size_t offsets = outlines + 4 * rows;
        // Both tables must exist before commands are appended behind them. In a file of one frame
        // with two rows, outlines start at 64, offsets at 72 and commands at 80.
        out.resize(offsets + 4 * rows);
        for (size_t r = 0; r < rows; ++r) {
            const Row& row = f.rows[r];
            put16(out, outlines + 4 * r, row.empty ? 0x8000 : row.left);
            put16(out, outlines + 4 * r + 2, row.empty ? 0x8000 : row.right);
            if (row.empty) {
                put32(out, offsets + 4 * r, row.emptyOffset);
                continue;
            }
            // The offset counts from the start of the file and must be taken before the insert,
            // while the size still marks where this row begins.
            put32(out, offsets + 4 * r, static_cast<uint32_t>(out.size()));
            out.insert(out.end(), row.commands.begin(), row.commands.end());
        }
        // Positions are kept as indices, so they stay valid when out reallocates as it grows.
        const size_t rec = recordOffset(j);
        put32(out, rec, static_cast<uint32_t>(offsets));
        put32(out, rec + 4, static_cast<uint32_t>(outlines));
        put32(out, rec + 8, 0);
        put32(out, rec + 12, f.properties);
        put32(out, rec + 16, static_cast<uint32_t>(f.width));
        put32(out, rec + 20, static_cast<uint32_t>(f.height));
        put32(out, rec + 24, static_cast<uint32_t>(f.hotspotX));
        put32(out, rec + 28, static_cast<uint32_t>(f.hotspotY));
    }
    return out;
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A path that cannot be opened leaves the stream failed, so this check reports that case too.
    if (!out) throw std::runtime_error("Cannot write " + path);
}

}  // namespace slpw
