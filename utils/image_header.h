#pragma once
// The image files the engine reads, told by their first bytes: PNG, and BMP
// without compression. Their headers are checked before a decoder runs, so no
// file makes it allocate more than its size allows: the sides against a
// limit, the pixel data against the file's own length (BMP stores it as is,
// PNG's deflate expands at most 1032 times). Other formats (GIF, WebP, JPEG,
// ...) and compressed BMP are refused; their decoders have crashed or
// allocated gigabytes on files of a few dozen bytes. No SDL, no GL.

#include <cstddef>
#include <cstdint>

namespace ut {

enum class ImageFormat { PNG, BMP };

struct ImageHeader {
    ImageFormat format = ImageFormat::PNG;
    int width = 0;
    int height = 0;
};

// How many of the file's first bytes readImageHeader looks at, at most.
constexpr size_t imageHeaderBytes = 64;
// The side limit of ut::loadImage when its caller gives none.
constexpr int defaultMaxImageSide = 16384;

// `head` holds the file's first min(fileSize, imageHeaderBytes) bytes. Returns
// the format and size, or throws std::runtime_error with the reason (a
// sentence fragment such as "GIF images are not read ...").
ImageHeader readImageHeader(const unsigned char* head, size_t headSize, uint64_t fileSize, int maxSide);

}  // namespace ut
