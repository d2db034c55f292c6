/*
 * Turns sprite corners, screen rectangles and gauge sizes into projected points and pixel
 * rectangles, with no state kept between calls. Rectangles whose width or height may be negative
 * pass through normalise before distance or overlap is measured. The point that anchor returns is
 * meant as the input of gauge. Integer results are computed in 64 bits or in double and narrowed
 * by toInt, so extreme coordinates saturate instead of wrapping.
 */
#include "unit/unit_selection.h"

#include <algorithm>
#include <cmath>

#include "unit/saturate.h"

namespace UnitSelection {

namespace {

int32_t toInt(double v) { return saturatingCast<int32_t>(v); }
int32_t toInt(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

Bounds normalise(const glm::ivec4& rect) {
    // Negative sizes swap the edges: x 10 with width -4 gives x2 = 6, so left 6 and right 10.
    const int64_t x2 = int64_t(rect.x) + rect.z, y2 = int64_t(rect.y) + rect.w;
    return {toInt(std::min<int64_t>(rect.x, x2)), toInt(std::min<int64_t>(rect.y, y2)),
            toInt(std::max<int64_t>(rect.x, x2)), toInt(std::max<int64_t>(rect.y, y2))};
}

bool projectCorners(const glm::mat4& vp, const glm::mat4& model, glm::vec3 eye, float nearPlane, glm::vec3 position,
                    const glm::vec3 (&corners)[4], glm::vec3 (&out)[4]) {
    const auto hide = [&out] {
        for (glm::vec3& c : out) c = glm::vec3(0.0f);
        return false;
    };
    // Negated so that a NaN distance hides the sprite too.
    if (!(glm::distance(eye, position) > nearPlane)) return hide();
    return projectCorners(vp * model, vp * glm::vec4(position, 0.0f), corners, out);
}

bool projectCorners(const glm::mat4& vpModel, glm::vec4 vpPosition, const glm::vec3 (&corners)[4],
                    glm::vec3 (&out)[4]) {
    // Collected apart, so out receives either four projected corners or four zeros, not a mixture.
    glm::vec3 projected[4];
    for (int j = 0; j < 4; ++j) {
        const glm::vec4 h = vpModel * glm::vec4(corners[j], 1.0f) + vpPosition;
        // On or behind the camera's plane the division would mirror the
        // sprite onto the screen or give no number at all.
        if (!(h.w > 1e-6f)) {
            for (glm::vec3& c : out) c = glm::vec3(0.0f);
            return false;
        }
        projected[j] = glm::vec3(h) / h.w;
    }
    for (int j = 0; j < 4; ++j) out[j] = projected[j];
    return true;
}

float distanceToRect(glm::ivec2 point, const glm::ivec4& rect) {
    const Bounds b = normalise(rect);
    const float px = float(point.x), py = float(point.y);
    // std::clamp needs its lower bound first, which normalise guarantees.
    const float cx = std::clamp(px, float(b.left), float(b.right));
    const float cy = std::clamp(py, float(b.top), float(b.bottom));
    return std::hypot(px - cx, py - cy);
}

bool overlaps(const glm::ivec4& a, const glm::ivec4& b) {
    const Bounds p = normalise(a), q = normalise(b);
    // A rectangle of zero size still overlaps when strictly inside the other: 5..5 against 0..10
    // passes.
    return p.left < q.right && p.right > q.left && p.top < q.bottom && p.bottom > q.top;
}

glm::ivec2 anchor(const glm::ivec4& r, const SpriteFrame* frame, int32_t maxHotspotY) {
    if (!frame || frame->w == 0 || frame->h == 0) {
        const Bounds b = normalise(r);
        return {toInt((int64_t(b.left) + b.right) / 2), b.top};
    }
    const auto scaled = [](int64_t offset, int32_t screen, int32_t sheet) {
        // Hotspot 8 on a sheet frame 32 wide, shown 64 pixels wide, gives 16; the signs of both
        // widths are ignored.
        const double q = double(offset) * std::fabs(double(screen)) / std::fabs(double(sheet));
        return std::round(q);  // halves away from zero
    };
    return {toInt(double(r.x) + scaled(frame->hotspotX, r.z, frame->w)),
            toInt(double(r.y) + scaled(int64_t(frame->hotspotY) - maxHotspotY, r.w, frame->h))};
}

glm::ivec2 gaugePixels(glm::ivec2 size) { return {toInt(double(size.x) + 0.5), toInt(double(size.y) + 0.5)}; }

Gauge gauge(glm::ivec2 a, glm::ivec2 size, float percent) {
    const double gw = size.x;
    // Anchor (100, 50), size 20 x 4 and 50 percent give x 90, y 45, fill width 10 and text row 54.
    const int32_t x = toInt(double(a.x) - 0.5 * gw);
    // Both offsets are fractions of the width.
    const int32_t y = toInt(double(a.y) - 0.25 * gw);
    const int32_t fill = toInt(double(percent) * gw / 100.0);
    return {{x, y, size.x, size.y}, {x, y, fill, size.y}, toInt(int64_t(a.y) + size.y)};
}

glm::ivec4 drawable(const glm::ivec4& rect) {
    constexpr int32_t limit = 1 << 28;
    return glm::clamp(rect, glm::ivec4(-limit), glm::ivec4(limit));
}

}  // namespace UnitSelection
