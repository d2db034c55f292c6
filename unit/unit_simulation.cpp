/*
 * Moves and animates units stored as flat records. For each listed slot, step lets followTarget
 * set the direction and the speed of this move, move change the position, and advanceAnimation run
 * the clock, with replayAnimation starting the next cycle. Effects outside the record go through
 * the host, and since some of those calls may run scripts, step then fetches its terrain, wrap
 * flag and timings again. The remaining functions convert angles, frame sizes and projected
 * corners, and touch no pool.
 */
#include "unit/unit_simulation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include <glm/geometric.hpp>

#include "heightmap/heightmap_mesh.h"
#include "unit/saturate.h"

namespace UnitSimulation {

// Both arrays grow together, so one slot number is valid in each. The new slot lies at or past
// listed, so step does not visit it until listed is raised.
uint32_t Pool::add(Unit* owner) {
    if (states.size() >= std::numeric_limits<uint32_t>::max()) throw std::length_error("Too many units");
    states.emplace_back();
    owners.push_back(owner);
    return static_cast<uint32_t>(states.size() - 1);
}

void Pool::release(uint32_t slot) {
    if (slot >= owners.size()) return;
    // The record stays in place so that other units' slot numbers remain valid; step skips slots
    // with a null owner.
    owners[slot] = nullptr;
    ++released;
}

bool Terrain::navigable(glm::vec2 p) const {
    const glm::vec2 s = size();
    // The negated test also rejects NaN, and it must come before the casts below, since converting
    // a float that does not fit an int is undefined.
    if (!exists || !(p.x >= 0.0f && p.y >= 0.0f && p.x < s.x && p.y < s.y)) return false;
    // Flags run along y within each x: with 5 x 4 vertices there are 3 cells per column, so (2.7,
    // 1.2) reads flag 2 * 3 + 1 = 7.
    const int64_t i = int64_t(static_cast<int>(p.x)) * (nbVertices.y - 1) + static_cast<int>(p.y);
    return navigation && static_cast<uint64_t>(i) < navigation->size() && (*navigation)[static_cast<size_t>(i)];
}

float Terrain::height(glm::vec2 p) const {
    return exists && heights ? HeightmapMesh::bilinearHeight(heights, nbVertices, p) : 0.0f;
}

void Terrain::prefetch(glm::vec2 p) const {
    const glm::vec2 s = size();
    if (!heights || !(p.x >= 0.0f && p.y >= 0.0f && p.x < s.x && p.y < s.y)) return;
    // Heights are stored per vertex, not per cell: with 5 x 4 vertices (2.7, 1.2) starts at 2 * 4
    // + 1 = 9, and its neighbours in the next column at 13. The range test above guarantees that
    // this column exists.
    const float* h0 = heights + int64_t(static_cast<int>(p.x)) * nbVertices.y + static_cast<int>(p.y);
    __builtin_prefetch(h0);
    __builtin_prefetch(h0 + nbVertices.y);
}

glm::vec2 normalizedOrZero(glm::vec2 v) {
    if (v.x == 0.0f && v.y == 0.0f) return glm::vec2(0.0f);
    const float squared = glm::dot(v, v);
    // (3, 4) has square 25 and gives (0.6, 0.8). For (3e-30, 0) the square underflows to 0, which
    // is not normal, so the double path below is taken and gives (1, 0).
    if (std::isnormal(squared)) return v * (1.0f / std::sqrt(squared));
    // Lengths whose square under- or overflows in single precision.
    const double length = std::hypot(double(v.x), double(v.y));
    return glm::vec2(float(v.x / length), float(v.y / length));
}

bool withinRadius(glm::vec2 from, glm::vec2 to, float radius) {
    const glm::vec2 d = to - from;
    return glm::dot(d, d) < radius * radius;
}

TargetAction followTarget(State& s, bool valid, glm::vec2 targetPosition, glm::vec2 targetVelocity,
                          float& moveSpeed) {
    if (!valid) return TargetAction::StopAndDrop;
    const glm::vec2 here(s.position);
    // The comparison is strict, so a unit exactly at the radius has not arrived yet. On Stop the
    // direction is left as it was.
    if (s.stopOnReachTarget && withinRadius(here, targetPosition, s.targetAcceptanceRadius)) return TargetAction::Stop;
    // Set before the pace is computed, which depends on it. With direction (1, 0), target velocity
    // (4, 0) and speed 3 the pace is sqrt(4) = 2; a unit exactly on its target gets a zero
    // direction and does not move.
    s.direction = normalizedOrZero(targetPosition - here);
    // Inside the radius of a moving target the unit only keeps pace with the
    // part of the target's velocity along its direction, as a square root.
    if (withinRadius(here, targetPosition, s.targetAcceptanceRadius))
        moveSpeed = std::min(s.speed, std::sqrt(std::max(glm::dot(s.direction, targetVelocity), 0.0f)));
    return TargetAction::None;
}

MoveResult move(State& s, float moveSpeed, float dt, const Terrain& terrain, bool wrap) {
    MoveResult r;
    // A unit without direction returns before the terrain test, so standing on a cell that is not
    // navigable does not count as a refused move.
    if (s.direction.x == 0.0f && s.direction.y == 0.0f) return r;
    glm::vec2 p = glm::vec2(s.position) + (s.direction * moveSpeed) * dt;
    if (wrap && terrain.exists) {
        const glm::vec2 size = terrain.size();
        r.beforeWrap = p;
        // Each axis is shifted at most once: on a terrain 100 wide, -3 becomes 97 and 103 becomes
        // 3, while -150 becomes -50 and is refused below.
        for (int axis = 0; axis < 2; ++axis) {
            if (p[axis] < 0.0f) {
                p[axis] += size[axis];
                r.wrapped = true;
            } else if (p[axis] > size[axis]) {
                p[axis] -= size[axis];
                r.wrapped = true;
            }
        }
    }
    if (!terrain.navigable(p)) {
        // wrapped may be set as well, and the caller then handles both. The position is written
        // only after this test.
        r.refused = true;
        return r;
    }
    s.position = glm::vec3(p, terrain.height(p));
    return r;
}

int32_t orientationCount(size_t firstLayerFrames) { return firstLayerFrames == 1 ? 1 : 8; }

bool frameDuration(int32_t baseFrameMs, float animationSpeed, int64_t& frameMs) {
    // Negated so that a NaN speed is refused along with negative ones.
    if (!(animationSpeed >= 0.0f)) return false;
    frameMs = saturatingCast<int32_t>(double(static_cast<float>(baseFrameMs) / animationSpeed));
    return frameMs >= 0;
}

AnimationStep advanceAnimation(State& s, const AnimationTiming& timing, int32_t ms) {
    const int64_t F = timing.frames, frameMs = timing.frameMs, R = timing.replayDelay;
    // One full cycle: 4 frames of 100 ms and a replay delay of 200 ms make 600 ms.
    const int64_t cycle = F * frameMs + R;
    int64_t t = int64_t(s.currentFrameTimeMs) + ms;
    // The common case, inside the cycle and the frame, needs no division.
    if (cycle != 0 && !(t >= 0 && t < cycle)) t %= cycle;
    // Whole frames that have passed, counted from the start of the current one: t = 250 with 100
    // ms frames gives k = 2 and leaves 50 ms. A frame length of 0 gives k = 0 instead of a
    // division by zero.
    const int64_t k = frameMs == 0 || (t >= 0 && t < frameMs) ? 0 : t / frameMs;
    const int64_t frame = s.currentAnimFrame;
    if (frame + k < F) {
        s.currentFrameTimeMs = toInt32(t - k * frameMs);
        s.currentAnimFrame = toInt32(frame + k);
        return AnimationStep::Running;
    }
    // On the last frame: time since it began.
    const int64_t u = t + (frame - (F - 1)) * frameMs;
    // Stored even when the cycle ends, because replayAnimation takes the surplus time from it.
    s.currentFrameTimeMs = toInt32(u);
    if (u < R) {
        s.currentAnimFrame = toInt32(F - 1);
        return AnimationStep::Running;
    }
    return AnimationStep::Ended;
}

void replayAnimation(State& s, const AnimationTiming& timing) {
    const int64_t frameMs = timing.frameMs;
    // The last frame lasts for its own duration or the delay, whichever is longer, and the rest
    // goes into the new cycle: 330 ms less max(100, 200) leaves 130, which is frame 1 with 30 ms
    // elapsed.
    const int64_t v = int64_t(s.currentFrameTimeMs) - std::max(frameMs, timing.replayDelay);
    const int64_t frame = frameMs != 0 ? v / frameMs : 0;
    s.currentAnimFrame = toInt32(frame);
    s.currentFrameTimeMs = toInt32(v - frame * frameMs);
}

namespace {

// The timing of the last (asset, layer, speed) asked for: neighbouring units
// mostly share it.
class TimingCache {
public:
    bool get(StepHost& host, const State& s, AnimationTiming& timing) {
        if (!(valid && s.animation == asset && s.layer == layer && s.animationSpeed == speed)) {
            asset = s.animation;
            layer = s.layer;
            speed = s.animationSpeed;
            // A refusal is remembered like a usable timing, so neighbours with the same key do not
            // ask the host again.
            usable = host.timing(s, this->timing);
            valid = true;
        }
        timing = this->timing;
        return usable;
    }
    // Needed after script calls, which may change an asset's timing while its pointer, layer and
    // speed still match the key.
    void forget() { valid = false; }

private:
    const AnimatedUnitAsset* asset = nullptr;
    float layer = 0.0f;
    float speed = 0.0f;
    bool valid = false;
    bool usable = false;
    AnimationTiming timing;
};

}  // namespace

// Flattened: the stages above are inlined into the loop.
[[gnu::flatten]] void step(Pool& pool, StepHost& host, int32_t ms) {
    const float dt = static_cast<float>(ms) / 1000.0f;
    Terrain terrain = host.terrain();
    bool wrap = host.wrap();
    TimingCache timings;
    // After a call that may have run Python.
    const auto refresh = [&] {
        terrain = host.terrain();
        wrap = host.wrap();
        timings.forget();
    };
    // Fixed for the whole step, so units created by a callback wait for a later one.
    const size_t n = pool.listed;
    // Units barely move in a step: the heights a unit a few places ahead
    // will sample are those around where it stands now.
    constexpr size_t ahead = 16;
    for (size_t i = 0; i < n; ++i) {
        if (i + ahead < n) terrain.prefetch(glm::vec2(pool.states[i + ahead].position));
        if (!pool.owners[i]) continue;
        // Records are reached by index: Python may create units, which can
        // move the array.
        float moveSpeed = pool.states[i].speed;

        if (pool.states[i].target != TargetKind::None) {
            bool valid = true;
            // A fixed point has zero velocity, so inside its radius the pace drops to 0 even when
            // the unit was not told to stop there.
            glm::vec2 position = pool.states[i].targetPoint, velocity(0.0f);
            if (pool.states[i].target == TargetKind::Unit && !host.followed(i, valid, position, velocity)) continue;
            const TargetAction action = followTarget(pool.states[i], valid, position, velocity, moveSpeed);
            if (action != TargetAction::None) {
                const bool alive = host.stop(i);
                // Refreshed before the alive test, since the units that follow need current values
                // even if this one is gone.
                refresh();
                if (!alive) continue;
                pool.states[i].stopOnReachTarget = false;
                if (action == TargetAction::StopAndDrop) {
                    // The kind is reset before dropTarget, as the host expects to find it cleared.
                    pool.states[i].target = TargetKind::None;
                    host.dropTarget(i);
                }
            }
        }

        const MoveResult moved = move(pool.states[i], moveSpeed, dt, terrain, wrap);
        if (moved.refused || moved.wrapped) {
            // The stop comes before the teleport, and short-circuiting skips the teleport if the
            // unit did not survive the stop.
            const bool alive = (!moved.refused || host.stop(i)) && (!moved.wrapped || host.teleported(i, moved.beforeWrap));
            refresh();
            if (!alive) continue;
        }

        // This reference must not be used after animationEnded, which may make the array move; the
        // code below that call goes back to the index.
        State& s = pool.states[i];
        AnimationTiming timing;
        if (!s.animation || s.animationSpeed == 0.0f || s.animPaused || !timings.get(host, s, timing)) continue;
        if (advanceAnimation(s, timing, ms) == AnimationStep::Ended) {
            if (s.hasEndCallback) {
                const bool alive = host.animationEnded(i);
                refresh();
                if (!alive) continue;
            }
            // A callable that started an animation has set the clock itself.
            if (pool.states[i].currentFrameTimeMs != 0) replayAnimation(pool.states[i], timing);
        }
    }
}

int32_t toInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

float wrapOrientation(float o) {
    if (!std::isfinite(o)) return 0.0f;
    float r;
    if (o < 0.0f) {
        // The whole turns as an integer sum, then the angle added.
        const double turns = std::trunc(double(o / -360.0f));
        r = static_cast<float>(turns * 360.0 + 360.0) + o;
    } else {
        // 800 holds two turns and gives 80; fma rounds once, after the subtraction.
        r = std::fma(-std::trunc(o / 360.0f), 360.0f, o);
    }
    // Huge angles lose the turns to rounding.
    if (!(r >= 0.0f && r <= 360.0f)) {
        r = std::fmod(o, 360.0f);
        if (r < 0.0f) r += 360.0f;
    }
    return r;
}

int32_t directionBlock(float orientation, int32_t n) {
    if (n <= 1 || !std::isfinite(orientation)) return 0;
    const float k = std::round(orientation / (360.0f / static_cast<float>(n)));
    // Blocks count against the angle: for n = 8 a facing of 100 rounds to k = 2 and gives block 6.
    // The clamp keeps the integer cast defined, and facings above 360 can make the remainder
    // negative, which the next line lifts: 500 gives k = 11, remainder -3, block 5.
    const int64_t d = (int64_t(n) - static_cast<int64_t>(std::clamp(k, -1e9f, 1e9f))) % n;
    return static_cast<int32_t>(d < 0 ? d + n : d);
}

void spriteGeometry(int32_t w, int32_t h, int32_t hotspotX, int32_t hotspotY, float k, glm::vec4 rect,
                    glm::vec3 corners[4], glm::vec2 uvs[4]) {
    const float u = rect.x, v = rect.y, du = rect.z, dv = rect.w;
    uvs[0] = {u + du, v};
    uvs[1] = {u, v};
    uvs[2] = {u, v + dv};
    uvs[3] = {u + du, v + dv};
    // Mirrored frames (negative width) have the size of their original.
    const float a = static_cast<float>(std::llabs(w));
    const int64_t b = std::llabs(h);
    // The hotspot becomes the origin of the quad: width 32, hotspot 8 and k 0.5 put left at -4 and
    // right at 12.
    const float left = -static_cast<float>(hotspotX) * k;
    const float right = a * k - static_cast<float>(hotspotX) * k;
    const float top = static_cast<float>(hotspotY) * k;
    const float bottom = static_cast<float>(int64_t(hotspotY) - b) * k;
    corners[0] = {0.0f, right, top};
    corners[1] = {0.0f, left, top};
    corners[2] = {0.0f, left, bottom};
    corners[3] = {0.0f, right, bottom};
}

glm::ivec4 screenRect(glm::vec3 c0, glm::vec3 c1, glm::vec3 c2, glm::ivec2 windowSize) {
    const float W = static_cast<float>(windowSize.x), H = static_cast<float>(windowSize.y);
    const auto pixels = [](float v) { return saturatingCast<int32_t>(double(v)); };
    // Projected x from -1 to 1 maps to 0..W, and y is flipped. In an 800 x 600 window a top left
    // corner at (-0.5, 0.5) lands on pixel (200, 150).
    return {pixels((c1.x + 1.0f) * 0.5f * W), pixels(std::fma((c0.y + 1.0f) * -0.5f, H, H)),
            pixels((c0.x - c1.x) * 0.5f * W), pixels((c0.y - c2.y) * 0.5f * H)};
}

}  // namespace UnitSimulation
