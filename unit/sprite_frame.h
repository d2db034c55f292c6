#pragma once
// One sprite of a sheet: its rectangle and the anchor point that stands on
// the unit's ground position, all in pixels of the sheet.

#include <cstdint>

struct SpriteFrame {
    int32_t x = 0;         // left column; for a mirrored frame the column right of the sprite
    int32_t y = 0;         // top row
    int32_t w = 0;         // width, negative for a mirrored frame (the sprite runs leftwards from x)
    int32_t h = 0;         // height
    int32_t hotspotX = 0;  // anchor column from the sprite's left edge as drawn
    int32_t hotspotY = 0;  // anchor row from the sprite's top edge

    friend bool operator==(const SpriteFrame& a, const SpriteFrame& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h && a.hotspotX == b.hotspotX &&
               a.hotspotY == b.hotspotY;
    }
    friend bool operator!=(const SpriteFrame& a, const SpriteFrame& b) { return !(a == b); }
};
