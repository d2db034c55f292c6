#pragma once
// Decoder of SLP sprite files (run-length coded, palette indexed, version 2.0
// layout) into one sheet holding every sprite of the file side by side.
//
// Pure CPU code: no OpenGL, no window. The constructor checks the header,
// the frame table and every frame's row tables against the data's length and
// lays out the sheet; decode() then writes the pixels. Nothing the data says
// is trusted: sizes are checked before anything is allocated, a row command
// that reads past the end raises, and no pixel is written outside the sheet.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "unit/sprite_frame.h"

namespace slp {

// Raw values written for player-colour and shadow pixels (read by the unit shader).
constexpr uint32_t shadowPixel = 0x64000000u;
inline uint32_t playerColorPixel(uint8_t index) { return static_cast<uint32_t>(index) - 1u; }

// Largest sheet accepted, in bytes (4 per pixel).
constexpr int64_t maxSheetBytes = 2147483647;

class Reader {
public:
    // `data` must outlive the reader; `name` goes into every error message.
    // A sheet wider or taller than `maxSide` pixels (the largest texture the
    // sheet may become) is refused. Throws std::runtime_error
    // "Error loading SLP file <name>: <reason>".
    Reader(const uint8_t* data, size_t size, std::string name, int maxSide = 2147483647);

    const std::vector<SpriteFrame>& frames() const { return layout; }
    int sheetWidth() const { return width; }
    int sheetHeight() const { return height; }

    // Decodes every frame into a sheet of sheetWidth() x sheetHeight() pixels
    // of 4 bytes (r, g, b, a in memory), rows `pitch` bytes apart, which the
    // caller has zeroed. `palettes` is indexed by the palette number a frame's
    // properties select; throws std::runtime_error for a frame whose palette
    // is unsupported, unknown or missing from the table.
    void decode(uint8_t* pixels, int pitch, const std::vector<std::shared_ptr<SDL_Palette>>& palettes) const;

    // Palette number of a frame's properties value, or -1 for raw 32-bit
    // colours (7), or -2 for a value that names no palette.
    static int paletteIndex(uint32_t properties);

private:
    struct Record {
        uint32_t commandTable;
        uint32_t outlineTable;
        uint32_t properties;
        int32_t width;
        int32_t height;
    };

    [[noreturn]] void fail(const std::string& reason) const;
    struct Colors;
    void decodeRow(size_t offset, int64_t x, uint32_t* row, const Colors& colors) const;
    uint16_t u16(size_t at) const { return static_cast<uint16_t>(data[at] | data[at + 1] << 8); }
    uint32_t u32(size_t at) const {
        return static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
               static_cast<uint32_t>(data[at + 2]) << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
    }

    const uint8_t* data;
    size_t size;
    std::string name;
    std::vector<Record> records;
    std::vector<SpriteFrame> layout;
    int width = 0;
    int height = 0;
};

}  // namespace slp
