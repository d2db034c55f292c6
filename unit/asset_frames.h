#pragma once
// The CPU side of unit assets: asset-path entries, frame-list files, the
// eight-direction mirroring and the sheet arithmetic. No OpenGL, no window.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "unit/sprite_frame.h"

namespace asset_frames {

// An asset-path entry split at its first colon.
struct Entry {
    enum class Kind { placeholder, imageWithList, slp, image };
    Kind kind;
    std::string image;  // text before the colon (the whole entry without one)
    std::string list;   // text after the colon
};
Entry parseEntry(const std::string& entry);

// Frames of a frame-list text: one per line that does not start with '#':
// six integers x, y, w, h, hotspotX, hotspotY separated by blanks or commas;
// a number that is missing or cannot be read is 0, and so is every later one.
std::vector<SpriteFrame> parseFrameList(const std::string& text);
// The frames of a list file; none when it cannot be opened.
std::vector<SpriteFrame> readFrameList(const std::string& path);

// One frame covering a whole sheet, anchored at the middle of its bottom row.
SpriteFrame wholeSheet(glm::ivec2 size);
// The same pixels read right to left, anchor reflected inside the sprite.
// Saturates where frame-list values would overflow.
SpriteFrame mirror(const SpriteFrame& f);
// Reads a layer as five direction blocks of n = size / 5 frames and appends
// the mirrors of blocks 3, 2 and 1 as blocks 5, 6 and 7; a layer of exactly
// one frame is left alone, frames beyond the first 5n are dropped.
void mirrorToEightDirections(std::vector<SpriteFrame>& frames);

// Mip levels of an array whose largest side is `side` (>= 1): at most four.
int mipLevelCount(int side);

}  // namespace asset_frames
