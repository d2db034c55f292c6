/*
 * Turns asset-path entries and frame-list text into sprite frames and derives further frames from
 * them. List text goes from readFrameList through parseFrameList to readInt, and a layer's frames
 * can then be completed by mirrorToEightDirections, which relies on mirror. Malformed numbers
 * become zeros instead of errors.
 */
#include "unit/asset_frames.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>

namespace asset_frames {

namespace {

int32_t saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Reads one decimal integer at p (leading white space skipped) like a stream
// extraction: false when there is none or it does not fit an int32.
bool readInt(const char*& p, const char* end, int32_t& out) {
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    const char* q = p;
    bool negative = false;
    if (q < end && (*q == '+' || *q == '-')) negative = *q++ == '-';
    if (q == end || !std::isdigit(static_cast<unsigned char>(*q))) return false;
    int64_t v = 0;
    for (; q < end && std::isdigit(static_cast<unsigned char>(*q)); ++q) {
        v = v * 10 + (*q - '0');
        // Stops long digit strings before v can overflow; the extra 1 lets 2147483648 through so
        // that -2147483648 can still be read.
        if (v > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(v);
    p = q;
    return true;
}

}  // namespace

// The colon outranks the extension: "a.slp:b" is imageWithList, while ":b" has no image and
// becomes a placeholder that still carries the list "b".
Entry parseEntry(const std::string& entry) {
    const size_t colon = entry.find(':');
    Entry e;
    e.image = entry.substr(0, colon);
    if (colon != std::string::npos) e.list = entry.substr(colon + 1);
    const std::string& name = e.image;
    if (name.empty())
        e.kind = Entry::Kind::placeholder;
    else if (colon != std::string::npos)
        e.kind = Entry::Kind::imageWithList;
    else if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".slp") == 0)
        e.kind = Entry::Kind::slp;
    else
        e.kind = Entry::Kind::image;
    return e;
}

std::vector<SpriteFrame> parseFrameList(const std::string& text) {
    std::vector<SpriteFrame> frames;
    size_t start = 0;
    while (start < text.size()) {
        size_t stop = text.find('\n', start);
        if (stop == std::string::npos) stop = text.size();
        // A blank line is not a comment: it yields an all-zero frame and so takes a place in the
        // numbering. A final newline adds none.
        if (text[start] != '#') {
            std::string line = text.substr(start, stop - start);
            std::replace(line.begin(), line.end(), ',', ' ');
            const char* p = line.data();
            const char* end = p + line.size();
            int32_t v[6] = {0, 0, 0, 0, 0, 0};
            for (int32_t& n : v)
                if (!readInt(p, end, n)) break;
            frames.push_back({v[0], v[1], v[2], v[3], v[4], v[5]});
        }
        start = stop + 1;
    }
    return frames;
}

std::vector<SpriteFrame> readFrameList(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseFrameList(text);
}

SpriteFrame wholeSheet(glm::ivec2 size) { return {0, 0, size.x, size.y, size.x / 2, size.y}; }

// A negative w means the pixels run leftwards from x: {10, 0, 30, 40, 12, 38} becomes {40, 0, -30,
// 40, 18, 38}. The arithmetic is done in 64 bits so that extreme values reach saturate intact.
SpriteFrame mirror(const SpriteFrame& f) {
    return {saturate(int64_t{f.x} + f.w), f.y, saturate(-int64_t{f.w}), f.h, saturate(int64_t{f.w} - f.hotspotX),
            f.hotspotY};
}

void mirrorToEightDirections(std::vector<SpriteFrame>& frames) {
    if (frames.size() == 1) return;
    // With 52 frames n is 10 and the layer grows to 80: mirrors fill 50 to 79, overwriting the two
    // surplus frames. Two to four frames give n = 0, which empties the layer.
    const size_t n = frames.size() / 5;
    frames.resize(8 * n);
    for (size_t k = 0; k < n; ++k) {
        frames[5 * n + k] = mirror(frames[3 * n + k]);
        frames[6 * n + k] = mirror(frames[2 * n + k]);
        frames[7 * n + k] = mirror(frames[n + k]);
    }
}

// Side 1 gives 1 level, 4 gives 3, and 8 or more gives 4; raising side to 1 keeps the logarithm
// away from zero.
int mipLevelCount(int side) {
    const int t = static_cast<int>(std::log2(static_cast<double>(std::max(side, 1))));
    return std::min(t, 3) + 1;
}

}  // namespace asset_frames
