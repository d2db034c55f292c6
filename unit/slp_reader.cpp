/*
 * Reads SLP sprite data from memory and draws its frames onto one sheet of 32-bit pixels. The
 * constructor checks the header and frame records and fixes the frames' places in layout along
 * with the sheet's width and height. decode then picks a palette per frame and passes its rows to
 * decodeRow, which runs their commands. The reader keeps a pointer to the bytes, so they must
 * outlive it. decode can throw halfway, leaving the sheet partly drawn.
 */
#include "unit/slp_reader.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace slp {

namespace {

constexpr size_t headerSize = 32;
constexpr size_t recordSize = 32;
constexpr uint16_t emptyRow = 0x8000;

}  // namespace

// A frame's palette as sheet pixel values; indices from `count` on have none.
struct Reader::Colors {
    uint32_t value[256];
    int count;
};

Reader::Reader(const uint8_t* data, size_t size, std::string name, int maxSide)
    : data(data), size(size), name(std::move(name)) {
    if (size < headerSize) fail("unexpected end of file");
    const int32_t count = static_cast<int32_t>(u32(4));
    if (count < 0) fail("negative frame count " + std::to_string(count));
    // Dividing the space left avoids an overflowing product and bounds the allocation below by the
    // file's size: 100 records need at least 3232 bytes.
    if (static_cast<uint64_t>(count) > (size - headerSize) / recordSize) fail("unexpected end of file");

    records.resize(static_cast<size_t>(count));
    for (int32_t j = 0; j < count; ++j) {
        const size_t at = headerSize + static_cast<size_t>(j) * recordSize;
        Record& r = records[j];
        r.commandTable = u32(at);
        r.outlineTable = u32(at + 4);
        r.properties = u32(at + 12);
        r.width = static_cast<int32_t>(u32(at + 16));
        r.height = static_cast<int32_t>(u32(at + 20));
        if (r.width < 0 || r.height < 0)
            fail("frame " + std::to_string(j) + " has the negative size " + std::to_string(r.width) + " x " +
                 std::to_string(r.height));
        // The sums are taken in 64 bits, so a large 32-bit offset cannot wrap past the check.
        // decode relies on this when it reads four bytes per row from either table.
        const uint64_t tableBytes = static_cast<uint64_t>(r.height) * 4;
        if (r.outlineTable + tableBytes > size || r.commandTable + tableBytes > size)
            fail("the row tables of frame " + std::to_string(j) + " lie beyond the end of the file");
    }

    // Ten rows of about a tenth of the frames each; below ten frames, one
    // frame per row. Sizes are summed in 64 bits and checked before use.
    int64_t column = 0, top = 0, tallest = 0, widest = 0;
    int64_t k = 0;
    layout.reserve(records.size());
    for (int32_t j = 0; j < count; ++j) {
        const Record& r = records[j];
        // Row k ends before frame count * (k + 1) / 10. With 25 frames the first limits are 2, 5,
        // 7 and 10, so rows hold 2, 3, 2 and 3 frames. With 5 frames the first limit is 0, so k
        // rises at once, but top stays 0 because tallest is still 0.
        if (j >= static_cast<int64_t>(count) * (k + 1) / 10) {
            ++k;
            column = 0;
            top += tallest;
            tallest = 0;
        }
        // Leaving early keeps column and top within 32 bits for the casts. Refusal is certain
        // because widest already includes this column and sheetHeight includes this top, so a
        // reader that gets built has a layout entry for each record.
        if (column > maxSide || top > maxSide) break;  // refused below
        SpriteFrame f;
        f.x = static_cast<int32_t>(column);
        f.y = static_cast<int32_t>(top);
        f.w = r.width;
        f.h = r.height;
        f.hotspotX = static_cast<int32_t>(u32(headerSize + static_cast<size_t>(j) * recordSize + 24));
        f.hotspotY = static_cast<int32_t>(u32(headerSize + static_cast<size_t>(j) * recordSize + 28));
        layout.push_back(f);
        column += r.width;
        tallest = std::max<int64_t>(tallest, r.height);
        widest = std::max(widest, column);
    }
    const int64_t sheetHeight = top + tallest;
    if (widest > maxSide || sheetHeight > maxSide)
        fail("the sheet of " + std::to_string(widest) + " x " + std::to_string(sheetHeight) +
             " pixels is larger than the largest texture side " + std::to_string(maxSide));
    if (widest * sheetHeight * 4 > maxSheetBytes)
        fail("the sheet of " + std::to_string(widest) + " x " + std::to_string(sheetHeight) + " pixels is larger than " +
             std::to_string(maxSheetBytes) + " bytes");
    width = static_cast<int>(widest);
    height = static_cast<int>(sheetHeight);
}

// Callers do not test for a return: the reads after a bounds check rely on this throw.
void Reader::fail(const std::string& reason) const {
    throw std::runtime_error("Error loading SLP file " + name + ": " + reason);
}

// Gives a frame's position in the palette list, -1 for raw 32-bit pixels and -2 for values it does
// not know. From 0x10000 to 0x60000 the upper half is the index: 0x30000 gives 3, while 0x30010
// has low bits set and gives -2.
int Reader::paletteIndex(uint32_t properties) {
    switch (properties) {
    case 0:
    case 0x10:
    case 0x18: return 0;
    case 7: return -1;
    default:
        if ((properties & 0xFFFF) == 0 && properties >= 0x10000 && properties <= 0x60000)
            return static_cast<int>(properties >> 16);
        return -2;
    }
}

// pixels must hold height rows of pitch bytes, with pitch at least width * 4. Pixels that no
// command draws keep what the buffer held, so transparency depends on how the caller filled it.
void Reader::decode(uint8_t* pixels, int pitch, const std::vector<std::shared_ptr<SDL_Palette>>& palettes) const {
    for (size_t j = 0; j < records.size(); ++j) {
        const Record& r = records[j];
        const SpriteFrame& f = layout[j];

        const int index = paletteIndex(r.properties);
        if (index == -1)
            throw std::runtime_error("Error when processing SLP palette: raw 32-bits values not supported yet");
        if (index < 0 || static_cast<size_t>(index) >= palettes.size() || !palettes[index])
            throw std::runtime_error("Error when processing SLP: " + name + " \nCouldn't read palette " +
                                     std::to_string(r.properties));
        const SDL_Palette& palette = *palettes[index];
        Colors colors;
        // The clamp keeps the copy within value whatever ncolors says; entries from count on stay
        // uninitialised and must not be read.
        colors.count = std::min(std::max(palette.ncolors, 0), 256);
        for (int i = 0; i < colors.count; ++i) {
            const SDL_Color& c = palette.colors[i];
            // Red is the lowest byte and alpha is forced to 255 whatever the palette holds: the
            // colour (1, 2, 3) becomes 0xFF030201.
            colors.value[i] = static_cast<uint32_t>(c.r) | static_cast<uint32_t>(c.g) << 8 |
                              static_cast<uint32_t>(c.b) << 16 | 0xFF000000u;
        }

        if (width == 0) continue;  // nothing can be written
        for (int32_t row = 0; row < r.height; ++row) {
            const uint16_t left = u16(r.outlineTable + static_cast<size_t>(row) * 4);
            const uint16_t right = u16(r.outlineTable + static_cast<size_t>(row) * 4 + 2);
            // Either edge can mark the row as empty. Otherwise left shifts the start column, and
            // the row's length comes from its commands.
            if (left == emptyRow || right == emptyRow) continue;
            const uint32_t offset = u32(r.commandTable + static_cast<size_t>(row) * 4);
            auto* line = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(f.y + row) * pitch);
            decodeRow(offset, static_cast<int64_t>(f.x) + left, line, colors);
        }
    }
}

// Decodes one row's commands from `offset` with the write position at column x
// of `row`. Every command consumes at least one byte, so the row ends at its
// end command or at the end of the data (an error). Once x has passed the
// sheet's right edge, nothing later in the row can reach the sheet: the row
// stops there.
void Reader::decodeRow(size_t offset, int64_t x, uint32_t* row, const Colors& colors) const {
    size_t at = offset;
    auto next = [&]() -> uint32_t {
        // A row's offset from the command table is first checked here, when the row's first byte
        // is read.
        if (at >= size) fail("unexpected end of file");
        return data[at++];
    };
    auto outside = [](int64_t n) {
        for (int64_t i = 0; i < n; ++i)
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Trying to set a pixel outside of the surface");
    };
    // n pixels of one value from x on, clipped at the sheet's edge.
    auto run = [&](uint32_t value, int64_t n) {
        // With width 10, x 8 and n 5, two pixels are written, three are logged and x moves to 13,
        // which ends the row.
        const int64_t inside = std::max<int64_t>(0, std::min<int64_t>(n, width - x));
        if (inside > 0) std::fill(row + x, row + x + inside, value);
        outside(n - inside);
        x += n;
    };
    // n pixels read from the data: palette colours or player-colour values.
    auto copy = [&](int64_t n, bool player) {
        // at never exceeds size, because next stops there, so the subtraction cannot wrap.
        if (static_cast<uint64_t>(n) > size - at) fail("unexpected end of file");
        const uint8_t* in = data + at;
        const int64_t inside = std::max<int64_t>(0, std::min<int64_t>(n, width - x));
        uint32_t* out = row + x;
        if (player) {
            for (int64_t i = 0; i < inside; ++i) out[i] = playerColorPixel(in[i]);
        } else if (colors.count == 256) {
            for (int64_t i = 0; i < inside; ++i) out[i] = colors.value[in[i]];
        } else {
            for (int64_t i = 0; i < inside; ++i)
                if (in[i] < colors.count) out[i] = colors.value[in[i]];
        }
        outside(n - inside);
        at += static_cast<size_t>(n);
        x += n;
    };
    auto paletteRun = [&](uint8_t p, int64_t n) {
        if (p < colors.count) {
            run(colors.value[p], n);
        } else {  // no colour: left transparent, outside pixels still logged
            outside(std::max<int64_t>(0, x + n - std::max<int64_t>(x, width)));
            x += n;
        }
    };

    while (x < width) {
        const uint32_t c = next();
        if ((c & 0x0F) == 0x0F) return;
        if ((c & 3) == 1) {
            // Skips pixels: 0x15 skips 5, while 0x01 has a zero count and takes it from the next
            // byte.
            const uint32_t n = c >> 2;
            x += n ? n : next();
        } else if ((c & 3) == 0) {
            copy(c >> 2, false);
        } else {
            // Counts in the high nibble, or in the next byte when it is 0.
            auto count = [&] { return c < 16 ? next() : c >> 4; };
            switch (c & 0x0F) {
            // The count has 12 bits here: 0x12 followed by 0x05 copies 261 pixels.
            case 2: copy(static_cast<int64_t>(c >> 4) * 256 + next(), false); break;
            case 3: x += static_cast<int64_t>(c >> 4) * 256 + next(); break;
            case 6: copy(count(), true); break;
            case 7: {
                // A count byte, if there is one, comes before the colour byte. The separate
                // variable fixes that order, which C++ leaves open between function arguments.
                const uint32_t n = count();
                paletteRun(static_cast<uint8_t>(next()), n);
                break;
            }
            case 10: {
                const uint32_t n = count();
                run(playerColorPixel(static_cast<uint8_t>(next())), n);
                break;
            }
            case 11: run(shadowPixel, count()); break;
            case 14:
                switch (c >> 4) {
                // These step over pixels without drawing: one for 0x4E and 0x6E, as many as the
                // next byte says for 0x5E and 0x7E.
                case 4:
                case 6: x += 1; break;
                case 5:
                case 7: x += next(); break;
                case 8:
                case 9:
                case 10: SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Error - unimplemented SLP command"); break;
                default: break;
                }
                break;
            default: break;  // unreachable: every low nibble is handled above
            }
        }
    }
}

}  // namespace slp
