#pragma once
// Writer of SLP sprite files (version 2.0 layout), the project's own: test
// fixtures, fuzz seeds and the demo's sprites are made with it.
//
// Rows can be given as raw command bytes (to state a file byte for byte) or
// encoded from pixels by encodeRow, which picks the shortest commands.

#include <cstdint>
#include <string>
#include <vector>

namespace slpw {

using Bytes = std::vector<uint8_t>;

// --- command bytes -------------------------------------------------------------
// Each helper returns one command; the count picks the form (in the command
// byte, in the next byte, or the long forms) unless stated.
Bytes copy(const Bytes& indices);        // n < 64: n << 2; else long copy
Bytes longCopy(const Bytes& indices);    // (n >> 8) << 4 | 2, n & 255 (n < 4096)
Bytes skip(int n);                       // n < 64: n << 2 | 1; n < 256: 1, n; else long skip
Bytes longSkip(int n);                   // (n >> 8) << 4 | 3, n & 255 (n < 4096)
Bytes playerCopy(const Bytes& indices);  // n < 16: n << 4 | 6; else 6, n
Bytes fill(int n, uint8_t index);        // n < 16: n << 4 | 7, p; else 7, n, p
Bytes playerFill(int n, uint8_t index);  // n < 16: n << 4 | 10, p; else 10, n, p
Bytes shadow(int n);                     // n < 16: n << 4 | 11; else 11, n
Bytes extended(int e, int b = -1);       // e << 4 | 14, then b when given
Bytes endOfRow(int high = 0);            // high << 4 | 15
Bytes operator+(Bytes a, const Bytes& b);

// --- pixels and rows ---------------------------------------------------------
struct Pixel {
    enum Kind : uint8_t { transparent, color, player, shadow };
    Kind kind = transparent;
    uint8_t index = 0;  // palette index; for player pixels the byte stored in the file
};

struct Row {
    bool empty = false;            // outline 0x8000: no pixels, command offset unused
    uint32_t emptyOffset = 0;      // command offset written for an empty row
    uint16_t left = 0, right = 0;  // outline
    Bytes commands;                // written verbatim
};
// Outline and commands of one row of pixels; an all-transparent row is empty.
Row encodeRow(const std::vector<Pixel>& pixels);

struct Frame {
    int32_t width = 0, height = 0;
    int32_t hotspotX = 0, hotspotY = 0;
    uint32_t properties = 0;
    std::vector<Row> rows;  // one per row of the frame (height)
};
// A frame encoded from `width` x `height` pixels given row by row.
Frame encodeFrame(int width, int height, const std::vector<Pixel>& pixels, int hotspotX, int hotspotY,
                  uint32_t properties = 0);

// Byte offsets of frame j's record, for tests that patch a file.
inline size_t recordOffset(size_t j) { return 32 + 32 * j; }

// The file: header, frame records, then per frame its outline table, its
// command-offset table and its row streams.
Bytes write(const std::vector<Frame>& frames);
void writeFile(const std::string& path, const Bytes& bytes);

}  // namespace slpw
