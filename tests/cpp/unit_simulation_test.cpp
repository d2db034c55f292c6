// The per-step arithmetic of units, without a window.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "unit/unit_simulation.h"

using namespace UnitSimulation;

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// 10 x 10 vertices (9 x 9 cells), heights x + 10 y, every cell navigable
// except those listed.
struct Grid {
    // Heights are laid out column by column, so vertex (x, y) has index x * 10 + y. The flags use
    // the same order with 9 cells per column: blocking cell (2, 1) clears flag 2 * 9 + 1 = 19.
    // Both coordinates must lie in 0..8, as the index is not checked.
    explicit Grid(std::vector<glm::ivec2> blocked = {}) {
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y) heights.push_back(float(x) + 10.0f * float(y));
        navigation.assign(81, true);
        for (glm::ivec2 c : blocked) navigation[size_t(c.x * 9 + c.y)] = false;
        terrain.exists = true;
        terrain.nbVertices = {10, 10};
        // The terrain only points into this Grid. It must not outlive it, and a copied Grid would
        // still refer to the vectors of the first. Because navigation is held as a pointer to the
        // vector, a test can resize the flags later and the terrain sees it.
        terrain.heights = heights.data();
        terrain.navigation = &navigation;
    }
    std::vector<float> heights;
    std::vector<bool> navigation;
    Terrain terrain;
};

// The height starts at 0 whatever the ground below, so a height found after a move must have been
// written by that move.
State at(glm::vec2 p, glm::vec2 direction = {0, 0}, float speed = 0.0f) {
    State s;
    s.position = glm::vec3(p, 0.0f);
    s.direction = direction;
    s.speed = speed;
    return s;
}

}  // namespace

// Each case starts at (1, 1) facing (0, 1) with speed 2. A target 0.3 away counts as reached and
// one exactly 0.5 away does not. Within that radius a follower takes the followed unit's speed
// along its own direction, held to 0..2: 1 stays 1, 9 becomes 2 and -3 becomes 0. Farther away the
// full speed stays, and the offset (3, 4) gives the direction (0.6, 0.8).
TEST(UnitTarget, Actions) {
    struct Case {
        const char* name;
        bool valid;
        bool stopOnReach;
        glm::vec2 target;
        glm::vec2 velocity;
        TargetAction action;
        glm::vec2 direction;  // afterwards
        float moveSpeed;      // afterwards, from speed 2
    };
    const glm::vec2 old(0, 1);
    const Case cases[] = {
        {"invalid target", false, true, {5, 5}, {0, 0}, TargetAction::StopAndDrop, old, 2},
        {"fixed target reached", true, true, {1.3f, 1}, {0, 0}, TargetAction::Stop, old, 2},
        {"fixed target on the radius", true, true, {1.5f, 1}, {0, 0}, TargetAction::None, {1, 0}, 2},
        {"far target", true, false, {4, 5}, {0, 0}, TargetAction::None, {0.6f, 0.8f}, 2},
        {"followed unit at rest", true, false, {1.3f, 1}, {0, 0}, TargetAction::None, {1, 0}, 0},
        {"followed unit moving away", true, false, {1.3f, 1}, {1, 0}, TargetAction::None, {1, 0}, 1},
        {"followed unit moving fast", true, false, {1.3f, 1}, {9, 0}, TargetAction::None, {1, 0}, 2},
        {"followed unit coming closer", true, false, {1.3f, 1}, {-3, 0}, TargetAction::None, {1, 0}, 0},
        {"on the target", true, false, {1, 1}, {4, 0}, TargetAction::None, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State s = at({1, 1}, old, 2.0f);
        s.stopOnReachTarget = c.stopOnReach;
        // The move speed is handed over separately, so slowing down behind a followed unit changes
        // this local and leaves the unit's own speed alone.
        float moveSpeed = s.speed;
        EXPECT_EQ(followTarget(s, c.valid, c.target, c.velocity, moveSpeed), c.action);
        EXPECT_FLOAT_EQ(s.direction.x, c.direction.x);
        EXPECT_FLOAT_EQ(s.direction.y, c.direction.y);
        EXPECT_FLOAT_EQ(moveSpeed, c.moveSpeed);
        EXPECT_EQ(s.speed, 2.0f);  // stopping is the caller's
    }
}

// The small and large inputs rule out a plain division by the square root of x * x + y * y: in
// float the square of 1e-30 underflows to 0 and that of 3e30 overflows to infinity, yet both must
// give unit vectors. Only a true zero vector stays zero.
TEST(UnitTarget, NormalizedOrZero) {
    struct Case {
        glm::vec2 in, out;
    } cases[] = {
        {{3, 4}, {0.6f, 0.8f}},     {{0, 0}, {0, 0}},           {{-2, 0}, {-1, 0}},
        {{1e-30f, 0}, {1, 0}},      {{0, -1e-40f}, {0, -1}},    {{3e30f, 4e30f}, {0.6f, 0.8f}},
    };
    for (const Case& c : cases) {
        const glm::vec2 r = normalizedOrZero(c.in);
        EXPECT_FLOAT_EQ(r.x, c.out.x) << c.in.x << "," << c.in.y;
        EXPECT_FLOAT_EQ(r.y, c.out.y) << c.in.x << "," << c.in.y;
    }
}

TEST(UnitMove, Moves) {
    struct Case {
        const char* name;
        glm::vec2 from, direction;
        float speed;
        bool wrap;
        std::vector<glm::ivec2> blocked;
        bool refused, wrapped;
        glm::vec2 to, beforeWrap;
    };
    // With 0.25 s per step, speed 2 covers 0.5. The terrain spans 0..9, so wrapping shifts by 9:
    // 8.75 + 0.5 = 9.25 becomes 0.25, and 0.25 - 0.5 = -0.25 becomes 8.75. Landing on exactly 9
    // neither wraps nor lies in a cell, so it is refused. A direction of zero is accepted even on
    // a blocked cell, whereas speed 0 with a direction is refused there.
    const float dt = 0.25f;
    const Case cases[] = {
        {"inside", {1, 1}, {1, 0}, 2, false, {}, false, false, {1.5f, 1}, {}},
        {"wraps over the far side", {8.75f, 4}, {1, 0}, 2, true, {}, false, true, {0.25f, 4}, {9.25f, 4}},
        {"exactly on the far side", {8.5f, 4}, {1, 0}, 2, true, {}, true, false, {8.5f, 4}, {}},
        {"wraps below zero", {0.25f, 4}, {-1, 0}, 2, true, {}, false, true, {8.75f, 4}, {-0.25f, 4}},
        {"wraps both axes", {0.25f, 8.75f}, {-0.6f, 0.8f}, 2, true, {}, false, true, {8.95f, 0.15f}, {-0.05f, 9.15f}},
        {"border without wrap", {8.75f, 4}, {1, 0}, 2, false, {}, true, false, {8.75f, 4}, {}},
        {"wraps onto a blocked cell", {8.75f, 4}, {1, 0}, 2, true, {{0, 4}}, true, true, {8.75f, 4}, {9.25f, 4}},
        {"blocked cell", {1.75f, 1}, {1, 0}, 1, false, {{2, 1}}, true, false, {1.75f, 1}, {}},
        {"standing on a blocked cell", {2.5f, 1}, {1, 0}, 0, false, {{2, 1}}, true, false, {2.5f, 1}, {}},
        {"standing off the terrain", {-1, 1}, {1, 0}, 0, false, {}, true, false, {-1, 1}, {}},
        {"no direction", {2.5f, 1}, {0, 0}, 5, false, {{2, 1}}, false, false, {2.5f, 1}, {}},
        {"NaN speed", {1, 1}, {1, 0}, NaN, true, {}, true, false, {1, 1}, {}},
        {"infinite speed", {1, 1}, {1, 0}, inf, false, {}, true, false, {1, 1}, {}},
        {"NaN direction", {1, 1}, {NaN, 0}, 1, true, {}, true, false, {1, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid grid(c.blocked);
        State s = at(c.from, c.direction, c.speed);
        const MoveResult r = move(s, c.speed, dt, grid.terrain, c.wrap);
        EXPECT_EQ(r.refused, c.refused);
        EXPECT_EQ(r.wrapped, c.wrapped);
        EXPECT_NEAR(s.position.x, c.to.x, 1e-5);
        EXPECT_NEAR(s.position.y, c.to.y, 1e-5);
        // A wrap can be reported together with a refusal, as when the far side is blocked. The
        // position then stays at the start while beforeWrap still tells where the unit would have
        // crossed the border.
        if (c.wrapped) {
            EXPECT_NEAR(r.beforeWrap.x, c.beforeWrap.x, 1e-5);
            EXPECT_NEAR(r.beforeWrap.y, c.beforeWrap.y, 1e-5);
        }
        // The heights are linear in x and y, so interpolating between vertices must give x + 10 y:
        // a move to (1.5, 1) ends at 11.5. Refused moves and those without a direction are left
        // out of this check.
        if (!c.refused && c.direction != glm::vec2(0)) {
            EXPECT_NEAR(s.position.z, c.to.x + 10 * c.to.y, 1e-3);
        }
    }
}

// Each ordered comparison with NaN is false, so a bounds test that only looks for values below 0
// or above the far side would let this position through. The move must be refused and the position
// left as it was.
TEST(UnitMove, NaNPositionIsRefused) {
    Grid grid;
    State s = at({NaN, 1}, {1, 0}, 1);
    EXPECT_TRUE(move(s, 1, 0.016f, grid.terrain, true).refused);
    EXPECT_TRUE(std::isnan(s.position.x));
}

TEST(UnitMove, NavigationShorterThanTheCellsReadsAsBlocked) {
    Grid grid;
    // Forty flags cover the indexes 0..39, and 4 * 9 + 3 = 39. Cell (1, 1) has index 10 and can
    // still be entered, while cell (6, 6) has index 60, beyond the end, and must be refused
    // without reading it.
    grid.navigation.resize(40);  // cells up to (4, 3)
    State inside = at({1, 1}, {1, 0}, 1), beyond = at({6, 6}, {1, 0}, 1);
    EXPECT_FALSE(move(inside, 1, 0.016f, grid.terrain, false).refused);
    EXPECT_TRUE(move(beyond, 1, 0.016f, grid.terrain, false).refused);
}

// The start lies below zero and wrapping is on, which would wrap on a terrain with an extent. A
// default Terrain has none to shift by, so the move is refused first, and its height reads as 0.
TEST(UnitMove, NoTerrainRefusesEveryMoveAndNeverWraps) {
    Terrain none;
    State s = at({-0.5f, 0.5f}, {-1, 0}, 1);
    const MoveResult r = move(s, 1, 0.016f, none, true);
    EXPECT_TRUE(r.refused);
    EXPECT_FALSE(r.wrapped);
    EXPECT_EQ(none.height({0.5f, 0.5f}), 0.0f);
}

namespace {

// Runs `steps` steps of ms from a started animation; returns the frame after
// each step and counts the ends (each followed by the replay).
std::vector<int32_t> frames(AnimationTiming timing, int steps, int32_t ms, int& ends) {
    State s;
    s.currentAnimFrame = 0;
    s.currentFrameTimeMs = 0;
    std::vector<int32_t> out;
    ends = 0;
    for (int i = 0; i < steps; ++i) {
        if (advanceAnimation(s, timing, ms) == AnimationStep::Ended) {
            ++ends;
            // The replay is asked for only when the end leaves time on the clock; an end that
            // leaves 0 is counted without it.
            if (s.currentFrameTimeMs != 0) replayAnimation(s, timing);
        }
        out.push_back(s.currentAnimFrame);
    }
    return out;
}

}  // namespace

TEST(UnitAnimation, FrameSequences) {
    // Expected frame at time t and ends up to t, from the rule: every frame
    // lasts frameMs, the last one until max(frameMs, R) has passed.
    struct Expect {
        const char* name;
        AnimationTiming timing;
    } cases[] = {
        {"five frames", {5, 40, 0}},
        {"five frames, a delay", {5, 40, 200}},
        {"five frames, a short delay", {5, 40, 30}},
        {"eight frames of 16 ms", {8, 16, 0}},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t F = c.timing.frames, fm = c.timing.frameMs, R = c.timing.replayDelay;
        // The last frame is held for the longer of its own duration and the delay. Five frames of
        // 40 ms make a cycle of 4 * 40 + 40 = 200 ms, a delay of 200 makes it 160 + 200 = 360, and
        // a delay of 30 changes nothing.
        const int64_t cycle = (F - 1) * fm + std::max(fm, R);
        int ends = 0;
        const std::vector<int32_t> got = frames(c.timing, 200, 16, ends);
        for (int i = 0; i < 200; ++i) {
            // Time left over at an end must carry into the next cycle. After 13 steps 208 ms have
            // passed, which is 8 ms into the second cycle of 200, so frame 0 is expected. With the
            // long delay, t = 300 gives 300 / 40 = 7, which is held to the last frame, 4.
            const int64_t t = int64_t(16) * (i + 1) % cycle;
            EXPECT_EQ(got[size_t(i)], std::min<int64_t>(t / fm, F - 1)) << "step " << i;
        }
        EXPECT_EQ(ends, 16 * 200 / cycle);
    }
}

// One frame without a delay never ends. With a delay of 100 ms, the 1600 ms hold 16 ends only if
// the excess is carried over: dropping it would put the ends 112 ms apart and leave 14.
TEST(UnitAnimation, SingleFrames) {
    int ends = 0;
    const std::vector<int32_t> still = frames({1, 40, 0}, 100, 16, ends);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(std::count(still.begin(), still.end(), 0), 100);
    frames({1, 40, 100}, 100, 16, ends);  // an end every 100 ms
    EXPECT_EQ(ends, 16);
}

// Fifty steps of 16 ms from extreme clocks; the sanitizers check the arithmetic.
TEST(UnitAnimation, ExtremesNeitherDivideByZeroNorOverflow) {
    constexpr int32_t max = std::numeric_limits<int32_t>::max(), min = std::numeric_limits<int32_t>::min();
    // The clock stops at the int32 maximum instead of overflowing, and a zero duration holds the
    // frame while time adds up: 100 + 50 * 16 = 900. For the longest frame, max - 1 + 16 passes
    // its end by 15, and the other 49 steps run on the last frame. The negative delay acts like
    // none: 160 + 10 + 800 = 970 ms, or 170 into a cycle of 200, which is frame 4.
    struct Case {
        const char* name;
        AnimationTiming timing;
        int32_t frame, time;
        int32_t endFrame, endTime;  // afterwards; endTime -1: not checked
    } cases[] = {
        {"zero frame duration", {5, 0, 0}, 2, 100, 2, 900},
        {"zero duration on the last frame", {5, 0, 0}, 4, max - 3, 4, max},
        {"zero duration and a delay", {5, 0, 100}, 7, 50, 4, -1},
        {"longest frame", {5, max, 0}, 3, max - 1, 4, 15 + 49 * 16},
        {"far frame index", {5, max, 7}, max, 9, 0, 49 * 16},
        {"far negative frame index", {5, max, 0}, min, 0, min, 800},
        {"negative delay", {5, 40, -500}, 4, 10, 4, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State s;
        s.currentAnimFrame = c.frame;
        s.currentFrameTimeMs = c.time;
        for (int i = 0; i < 50; ++i) {
            if (advanceAnimation(s, c.timing, 16) == AnimationStep::Ended && s.currentFrameTimeMs != 0)
                replayAnimation(s, c.timing);
        }
        EXPECT_EQ(s.currentAnimFrame, c.endFrame);
        if (c.endTime >= 0) {
            EXPECT_EQ(s.currentFrameTimeMs, c.endTime);
        }
    }
}

// The duration is the base divided by the speed, cut to whole milliseconds: 40 / 3 gives 13. An
// infinite speed gives 0 and a tiny one is capped at the int32 maximum. A NaN or negative speed
// and a negative base are reported as unusable, and the output is then not compared.
TEST(UnitAnimation, FrameDuration) {
    struct Case {
        int32_t base;
        float speed;
        bool usable;
        int64_t frameMs;
    } cases[] = {
        {40, 1, true, 40},   {40, 2, true, 20},    {40, 0.5f, true, 80},
        {40, 3, true, 13},   {40, inf, true, 0},   {40, 1e-30f, true, std::numeric_limits<int32_t>::max()},
        {0, 1, true, 0},     {40, NaN, false, 0},  {40, -1, false, 0},
        {-40, 1, false, 0},
    };
    for (const Case& c : cases) {
        int64_t frameMs = 0;
        EXPECT_EQ(frameDuration(c.base, c.speed, frameMs), c.usable) << c.base << " at " << c.speed;
        if (c.usable) {
            EXPECT_EQ(frameMs, c.frameMs) << c.base << " at " << c.speed;
        }
    }
    EXPECT_EQ(orientationCount(1), 1);
    EXPECT_EQ(orientationCount(0), 8);
    EXPECT_EQ(orientationCount(40), 8);
}

// The result lies in 0..360 with both ends possible: 720 gives 0 but -360 gives 360, so callers
// must accept either form of the same angle. Values that are not finite give 0.
TEST(UnitArithmetic, Orientation) {
    struct Case {
        float in, out;
    } cases[] = {{370, 10}, {-10, 350}, {-360, 360}, {720, 0}, {0, 0}, {359.5f, 359.5f}, {-370, 350},
                 {NaN, 0},  {inf, 0},   {-inf, 0}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(wrapOrientation(c.in), c.out) << c.in;
    // At these sizes a loop that adds or subtracts 360 would never finish. Just above 2^33, where
    // 8.6e9 lies, neighbouring floats are 1024 apart, so taking 360 off rounds back to the same
    // number.
    for (float huge : {1e12f, -1e12f, 3e38f, -3e38f, 8.6e9f}) {
        const float r = wrapOrientation(huge);
        EXPECT_TRUE(r >= 0.0f && r <= 360.0f) << huge << " gives " << r;
    }
}

// Eight blocks of 45 degrees are centred on the multiples of 45 and count down as the angle grows:
// 100 is nearest to 90, two blocks from 0, so it gives 8 - 2 = 6. The border 22.5 already belongs
// to the next block, 7.
TEST(UnitArithmetic, DirectionBlock) {
    struct Case {
        float orientation;
        int32_t n, block;
    } cases[] = {{100, 8, 6}, {350, 8, 0}, {22.5f, 8, 7}, {0, 8, 0}, {360, 8, 0}, {200, 1, 0}, {NaN, 8, 0},
                 {44, 8, 7}, {1e20f, 8, 0}};
    for (const Case& c : cases) EXPECT_EQ(directionBlock(c.orientation, c.n), c.block) << c.orientation;
}

// Y runs from hx * k down by the width and z from hy * k down by the height: 20 * 0.1 = 2 and (20
// - 40) * 0.1 = -2. A negative width mirrors the anchor, 20 - 15 = 5. In the extreme case the
// magnitude 2^31 does not fit an int32, and the bottom edge of -1 survives only if the difference
// is taken before rounding to float.
TEST(UnitArithmetic, SpriteGeometry) {
    struct Case {
        const char* name;
        int32_t w, h, hx, hy;
        float k;
        glm::vec3 corners[4];
    } cases[] = {
        {"plain", 40, 60, 20, 55, 0.1f, {{0, 2, 5.5f}, {0, -2, 5.5f}, {0, -2, -0.5f}, {0, 2, -0.5f}}},
        {"mirrored", -20, 40, 15, 38, 1.0f, {{0, 5, 38}, {0, -15, 38}, {0, -15, -2}, {0, 5, -2}}},
        {"extreme", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min(), 0,
         std::numeric_limits<int32_t>::max(), 1.0f,
         {{0, 2147483648.0f, 2147483647.0f}, {0, 0, 2147483647.0f}, {0, 0, -1.0f}, {0, 2147483648.0f, -1.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glm::vec3 corners[4];
        glm::vec2 uvs[4];
        spriteGeometry(c.w, c.h, c.hx, c.hy, c.k, {0.5f, 0.25f, -0.125f, 0.5f}, corners, uvs);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(corners[i].x, c.corners[i].x) << i;
            EXPECT_FLOAT_EQ(corners[i].y, c.corners[i].y) << i;
            EXPECT_FLOAT_EQ(corners[i].z, c.corners[i].z) << i;
        }
        // The rectangle's negative width puts the first corner at 0.5 - 0.125 = 0.375. These
        // values are exact in binary, so they can be compared without a tolerance, and they do not
        // depend on the sprite's size.
        const glm::vec2 expected[4] = {{0.375f, 0.25f}, {0.5f, 0.25f}, {0.5f, 0.75f}, {0.375f, 0.75f}};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(uvs[i], expected[i]) << i;
    }
}

TEST(UnitArithmetic, ScreenRect) {
    // Coordinates of -1..1 map to pixels with y pointing down: x = 0.5 gives 1.5 / 2 * 800 = 600
    // and y = 0.5 gives 0.5 / 2 * 600 = 150. The points are the top right, top left and bottom
    // left corners.
    const glm::ivec2 window(800, 600);
    EXPECT_EQ(screenRect({0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}, window), glm::ivec4(200, 150, 400, 300));
    EXPECT_EQ(screenRect({}, {}, {}, window), glm::ivec4(400, 300, 0, 0));
    EXPECT_EQ(screenRect({}, {}, {}, {0, 0}), glm::ivec4(0, 0, 0, 0));
    // Corners of points behind the camera saturate instead of converting undefined values.
    EXPECT_EQ(screenRect({inf, -inf, 0}, {NaN, 0, 0}, {0, inf, 0}, window),
              glm::ivec4(0, std::numeric_limits<int32_t>::max(), 0, std::numeric_limits<int32_t>::min()));
}

namespace {

// Records what the step asks of the units' objects; `onStop` stands for a
// Python callback run by a stop.
class RecordingHost final : public StepHost {
public:
    RecordingHost(Pool& pool, const Grid& grid) : pool(pool), grid(grid) {}

    bool followed(size_t slot, bool& valid, glm::vec2& position, glm::vec2& velocity) override {
        log.push_back("followed " + std::to_string(slot));
        valid = followedValid;
        position = {5, 5};
        return pool.owners[slot] != nullptr;
    }
    // The owner is looked up after the callback has run, so a unit that the callback releases is
    // reported to the step as gone.
    bool stop(size_t slot) override {
        log.push_back("stop " + std::to_string(slot));
        pool.states[slot].speed = 0.0f;
        if (onStop) onStop(slot);
        return pool.owners[slot] != nullptr;
    }
    // Only logs. A target found cleared after a step was therefore cleared by the step itself.
    void dropTarget(size_t slot) override { log.push_back("drop " + std::to_string(slot)); }
    bool teleported(size_t slot, glm::vec2) override {
        log.push_back("teleported " + std::to_string(slot));
        return true;
    }
    bool animationEnded(size_t slot) override {
        log.push_back("ended " + std::to_string(slot));
        return true;
    }
    bool timing(const State&, AnimationTiming& t) override {
        t = {5, 40, 0};
        return true;
    }
    Terrain terrain() override { return grid.terrain; }
    bool wrap() override { return wrapping; }

    Pool& pool;
    const Grid& grid;
    bool followedValid = true;
    bool wrapping = true;
    std::function<void(size_t)> onStop;
    std::vector<std::string> log;
};

// A non-null, aligned address with no Unit behind it. It marks a slot as owned and must not be
// dereferenced.
Unit* const someUnit = reinterpret_cast<Unit*>(alignof(std::max_align_t));

size_t addUnit(Pool& pool, const State& s) {
    const uint32_t slot = pool.add(someUnit);
    pool.states[slot] = s;
    // This takes the new slot into the listed range at once, even when a callback adds a unit in
    // the middle of a step.
    pool.listed = pool.states.size();
    return slot;
}

}  // namespace

// Units 0 to 3 each reach a different stage, and the log shows that one unit's stages finish
// before the next unit's begin. Unit 1 moves 20 * 0.016 = 0.32 to 9.07, wraps to 0.07 in the
// blocked cell, and is stopped before its teleport is reported. Unit 2 reaches 30 + 16 = 46 ms on
// its last frame of 40, so it restarts with 6 ms.
TEST(UnitStep, StagesRunPerUnitInListOrder) {
    Grid grid({{0, 4}});
    Pool pool;
    State arriving = at({5, 5}, {1, 0}, 2);
    arriving.target = TargetKind::Point;
    arriving.targetPoint = {5.3f, 5};
    arriving.stopOnReachTarget = true;
    addUnit(pool, arriving);
    addUnit(pool, at({8.75f, 4}, {1, 0}, 20));  // wraps onto the blocked cell (0, 4)
    State animated = at({2, 2});
    animated.animation = reinterpret_cast<const AnimatedUnitAsset*>(someUnit);
    animated.currentAnimFrame = 4;
    animated.currentFrameTimeMs = 30;
    animated.hasEndCallback = true;
    addUnit(pool, animated);
    State follower = at({1, 1}, {0, 1}, 1);
    follower.target = TargetKind::Unit;
    addUnit(pool, follower);

    RecordingHost host(pool, grid);
    host.followedValid = false;
    step(pool, host, 16);
    EXPECT_EQ(host.log, (std::vector<std::string>{"stop 0", "stop 1", "teleported 1", "ended 2", "followed 3",
                                                  "stop 3", "drop 3"}));
    // The stop sets the speed to 0, but this step still moves with the speed it had before: 2 *
    // 0.016 = 0.032.
    EXPECT_NEAR(pool.states[0].position.x, 5.032f, 1e-5);  // stopped, and still moved
    EXPECT_FALSE(pool.states[0].stopOnReachTarget);
    EXPECT_EQ(pool.states[0].target, TargetKind::Point);
    EXPECT_EQ(glm::vec2(pool.states[1].position), glm::vec2(8.75f, 4));
    EXPECT_EQ(pool.states[2].currentAnimFrame, 0);
    EXPECT_EQ(pool.states[2].currentFrameTimeMs, 6);
    EXPECT_EQ(pool.states[3].target, TargetKind::None);
    EXPECT_NEAR(pool.states[3].position.y, 1.016f, 1e-5);  // its last move
}

// Unit 0 moves 100 * 0.016 = 1.6 to the left from x = 1, leaves the terrain with wrapping off, and
// so triggers the stop whose callback changes the pool. Unit 1 must then be skipped, unit 2 must
// still move, and the new unit must get a fourth slot instead of the one just released.
TEST(UnitStep, UnitsGoneOrCreatedDuringTheStep) {
    Grid grid;
    Pool pool;
    for (int i = 0; i < 3; ++i) addUnit(pool, at({1.0f + i, 1}, {-1, 0}, i == 0 ? 100.0f : 1.0f));
    RecordingHost host(pool, grid);
    host.wrapping = false;
    host.onStop = [&](size_t) {
        pool.release(1);                           // destroyed by the callback
        addUnit(pool, at({6, 6}, {1, 0}, 1));     // created by it: stepped from the next step on
    };
    step(pool, host, 16);
    EXPECT_EQ(host.log, std::vector<std::string>{"stop 0"});
    EXPECT_EQ(pool.states[1].position.x, 2.0f);
    EXPECT_NEAR(pool.states[2].position.x, 3.0f - 0.016f, 1e-5);
    ASSERT_EQ(pool.states.size(), 4u);
    EXPECT_EQ(pool.states[3].position.x, 6.0f);
}
