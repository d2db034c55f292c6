/*
 * Tells an image's format and size from its first bytes, or throws the reason it is refused. The
 * signature picks the PNG or the BMP reader, which validates its own header fields and then
 * applies two shared checks, first on the sides and then on the bytes the file can hold. That
 * order matters: with bounded sides, such as the default limit of 16384, the byte count of the
 * second check stays far below 64 bits.
 */
#include "utils/image_header.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace ut {

namespace {

const char* const formatsRead = "the engine reads PNG and uncompressed BMP images";

// Deflate's largest expansion: a 258-byte match costs at least two bits.
constexpr uint64_t deflateMaxRatio = 1032;

// Being noreturn, it may end a function that has to return a value, and code after a call can rely
// on the refused condition being false.
[[noreturn]] void refuse(const std::string& reason) { throw std::runtime_error(reason); }

// Each byte is widened before its shift; as a promoted int, a top byte of 128 or more would be
// shifted into the sign bit.
uint32_t be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

// The length is tested first, so a head too short for the magic is simply no match and memcmp
// stays inside it. Magics may contain zero bytes, hence the explicit n.
bool startsWith(const unsigned char* head, size_t size, const char* magic, size_t n, size_t at = 0) {
    return size >= at + n && std::memcmp(head + at, magic, n) == 0;
}

std::string sizeText(uint64_t w, uint64_t h) { return std::to_string(w) + " x " + std::to_string(h); }

void checkSides(uint64_t w, uint64_t h, int maxSide) {
    if (w < 1 || h < 1) refuse("its size " + sizeText(w, h) + " is empty");
    if (w > uint64_t(maxSide) || h > uint64_t(maxSide))
        refuse("its size " + sizeText(w, h) + " is above the limit of " + sizeText(maxSide, maxSide));
}

// An exact fit passes. For BMP the capacity is the file size itself, for PNG it is that size times
// the deflate ratio.
void checkHeld(uint64_t needed, uint64_t capacity, uint64_t fileSize, uint64_t w, uint64_t h) {
    if (needed > capacity)
        refuse("its " + std::to_string(fileSize) + " bytes cannot hold an image of " + sizeText(w, h));
}

ImageHeader readPNG(const unsigned char* head, size_t size, uint64_t fileSize, int maxSide) {
    // Signature, then the IHDR chunk: length 13, type, width, height, depth,
    // colour type, compression, filter, interlace, CRC.
    if (size < 33 || be32(head + 8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0)
        refuse("its PNG header is missing or damaged");
    const uint64_t w = be32(head + 16), h = be32(head + 20);
    const unsigned depth = head[24], colourType = head[25];
    unsigned channels = 0;
    bool depthValid = false;
    // Type 3 stores palette indices, so it counts as one channel of at most 8 bits. An unlisted
    // type leaves depthValid false and is refused below.
    switch (colourType) {
    case 0: channels = 1; depthValid = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; break;
    case 2: channels = 3; depthValid = depth == 8 || depth == 16; break;
    case 3: channels = 1; depthValid = depth == 1 || depth == 2 || depth == 4 || depth == 8; break;
    case 4: channels = 2; depthValid = depth == 8 || depth == 16; break;
    case 6: channels = 4; depthValid = depth == 8 || depth == 16; break;
    default: break;
    }
    if (!depthValid || head[26] != 0 || head[27] != 0 || head[28] > 1)
        refuse("its PNG header has an invalid colour type, bit depth or method");
    checkSides(w, h, maxSide);
    // Each row: a filter byte and its packed pixels (interlacing adds a little).
    const uint64_t raw = h * (1 + (w * channels * depth + 7) / 8);
    // Example: 100 x 50 with 4 channels of 8 bits gives rows of 1 + 400 bytes, 20050 in all; a
    // file of 20 bytes could expand to 20640 and passes, one of 19 could reach 19608 and is
    // refused.
    checkHeld(raw, fileSize * deflateMaxRatio, fileSize, w, h);
    return {ImageFormat::PNG, int(w), int(h)};
}

ImageHeader readBMP(const unsigned char* head, size_t size, uint64_t fileSize, int maxSide) {
    // 26 bytes are the 14-byte file header plus the smallest kind of info header, 12 bytes; the
    // larger kinds need 34 to reach the end of the compression field.
    if (size < 26) refuse("its BMP header is missing or damaged");
    const uint64_t dataOffset = le32(head + 10);
    const uint32_t headerSize = le32(head + 14);
    // Signed and 64 bits wide, so negating the lowest 32-bit height below cannot overflow.
    int64_t w = 0, h = 0;
    unsigned bpp = 0;
    uint32_t compression = 0;
    if (headerSize == 12) {
        w = le16(head + 18);
        h = le16(head + 20);
        bpp = le16(head + 24);
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 || headerSize == 124) {
        if (size < 34) refuse("its BMP header is missing or damaged");
        w = int32_t(le32(head + 18));
        h = int32_t(le32(head + 22));  // negative: rows stored top down
        bpp = le16(head + 28);
        compression = le32(head + 30);
    } else {
        refuse("its BMP header kind (" + std::to_string(headerSize) + " bytes) is not read");
    }
    // Kinds 0 and 3 (bit fields) both store plain pixels, which the row size computed below relies
    // on.
    if (compression != 0 && compression != 3)
        refuse("its BMP compression " + std::to_string(compression) + " is not read; " + formatsRead);
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        refuse("its BMP bit depth " + std::to_string(bpp) + " is invalid");
    if (compression == 3 && bpp != 16 && bpp != 32) refuse("its BMP bit fields need 16 or 32 bits per pixel");
    if (h < 0) h = -h;
    if (w < 0) refuse("its BMP width " + std::to_string(w) + " is negative");
    checkSides(uint64_t(w), uint64_t(h), maxSide);
    // Rows are padded to four bytes and stored whole.
    const uint64_t rowBytes = (uint64_t(w) * bpp + 31) / 32 * 4;
    // Example: 3 pixels of 24 bits are 72 bits, rounded up to 12 bytes a row.
    checkHeld(dataOffset + rowBytes * uint64_t(h), fileSize, fileSize, uint64_t(w), uint64_t(h));
    return {ImageFormat::BMP, int(w), int(h)};
}

}  // namespace

ImageHeader readImageHeader(const unsigned char* head, size_t size, uint64_t fileSize, int maxSide) {
    if (startsWith(head, size, "\x89PNG\r\n\x1a\n", 8)) return readPNG(head, size, fileSize, maxSide);
    if (startsWith(head, size, "BM", 2)) return readBMP(head, size, fileSize, maxSide);

    // These formats are recognised only to name them in the message; the outcome is a refusal
    // either way.
    const char* name = nullptr;
    if (startsWith(head, size, "GIF8", 4)) name = "GIF";
    else if (startsWith(head, size, "RIFF", 4) && startsWith(head, size, "WEBP", 4, 8)) name = "WebP";
    else if (startsWith(head, size, "\xFF\xD8\xFF", 3)) name = "JPEG";
    else if (startsWith(head, size, "II*\0", 4) || startsWith(head, size, "MM\0*", 4)) name = "TIFF";
    else if (startsWith(head, size, "qoif", 4)) name = "QOI";
    if (name) refuse(std::string(name) + " images are not read; " + formatsRead);
    refuse(std::string("its format is unknown; ") + formatsRead);
}

}  // namespace ut
