// The CPU side of unit assets: entries, frame lists, mirroring, mip levels,
// saturating conversions and the animation queries on given frame lists.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "unit/asset_frames.h"
#include "unit/saturate.h"
#include "unit/unit_asset.h"

namespace {

using F = SpriteFrame;
constexpr int32_t MAX = std::numeric_limits<int32_t>::max();
constexpr int32_t MIN = std::numeric_limits<int32_t>::min();

struct ListCase {
    const char* name;
    std::string text;
    std::vector<F> frames;
};

class FrameList : public ::testing::TestWithParam<ListCase> {};

// Compares whole lists, so a surplus or missing frame fails as well as a wrong number.
TEST_P(FrameList, Parses) { EXPECT_EQ(asset_frames::parseFrameList(GetParam().text), GetParam().frames); }

// A line gives one frame, even a blank line, unless '#' is its first character. Missing fields
// stay 0 and fields after the sixth are ignored. Mixed holds nine lines but eight frames, because
// its last line is a comment; the number too large for 32 bits also costs the 1 behind it.
INSTANTIATE_TEST_SUITE_P(
    Texts, FrameList,
    ::testing::Values(
        ListCase{"Example", "# comment\n0,0,32,48,16,44\n32 0 32 48 16 44\n",
                 {{0, 0, 32, 48, 16, 44}, {32, 0, 32, 48, 16, 44}}},
        ListCase{"OneNumber", "5", {{5, 0, 0, 0, 0, 0}}},
        ListCase{"Empty", "", {}},
        ListCase{"OneEmptyLine", "\n", {{}}},
        // A blank before '#' is no comment; an unreadable number zeroes it
        // and the rest of its line; CR and trailing text do no harm.
        ListCase{"Mixed",
                 "1,2,3,4,5,6\r\n #7\n\nabc\n7 8 x 9\n99999999999 1\n-2147483648,+3\n1 2 3 4 5 6 7 tail\n#",
                 {{1, 2, 3, 4, 5, 6}, {}, {}, {}, {7, 8, 0, 0, 0, 0}, {}, {MIN, 3, 0, 0, 0, 0}, {1, 2, 3, 4, 5, 6}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first colon decides before the extension does: a.slp:b:c is an image with the list b:c, not
// an slp entry. An empty image name before the colon, or an empty entry, is a placeholder. Without
// a colon only the exact ending .slp selects slp, so unit.SLP and a bare slp are plain images.
TEST(AssetEntry, KindsByColonAndLowerCaseExtension) {
    using K = asset_frames::Entry::Kind;
    const struct {
        const char* entry;
        K kind;
        const char* image;
        const char* list;
    } cases[] = {
        {"", K::placeholder, "", ""},          {":frames.txt", K::placeholder, "", "frames.txt"},
        {"a.png:l.txt", K::imageWithList, "a.png", "l.txt"}, {"a.png:", K::imageWithList, "a.png", ""},
        {"a.slp:b:c", K::imageWithList, "a.slp", "b:c"},     {"unit.slp", K::slp, "unit.slp", ""},
        {".slp", K::slp, ".slp", ""},          {"unit.SLP", K::image, "unit.SLP", ""},
        {"slp", K::image, "slp", ""},          {"a.png", K::image, "a.png", ""},
    };
    for (const auto& c : cases) {
        const auto e = asset_frames::parseEntry(c.entry);
        EXPECT_EQ(e.kind, c.kind) << c.entry;
        EXPECT_EQ(e.image, c.image) << c.entry;
        EXPECT_EQ(e.list, c.list) << c.entry;
    }
}

TEST(Mirror, ReflectsTheSpriteAndItsAnchorSaturating) {
    // The mirrored frame starts at the right edge, 32 + 20 = 52, and runs back with width -20. The
    // anchor is measured from the other side: 20 - 5 = 15.
    EXPECT_EQ(asset_frames::mirror({32, 0, 20, 40, 5, 38}), (F{52, 0, -20, 40, 15, 38}));
    // MAX + 10 and 10 - MIN both exceed the range and stop at MAX. In the next case negating a
    // width of MIN gives MAX, and MIN - 1 stays at MIN.
    EXPECT_EQ(asset_frames::mirror({MAX, 1, 10, 2, MIN, 3}), (F{MAX, 1, -10, 2, MAX, 3}));
    EXPECT_EQ(asset_frames::mirror({0, 0, MIN, 0, 1, 0}), (F{MIN, 0, MAX, 0, MIN, 0}));
}

// Frames numbered by x so that the blocks can be recognised.
std::vector<F> numbered(int n) {
    std::vector<F> frames;
    // The anchor 1 is off centre in a width of 4, so a mirrored frame differs from its source in
    // the anchor too (4 - 1 = 3).
    for (int i = 0; i < n; ++i) frames.push_back({4 * i, 0, 4, 6, 1, i});
    return frames;
}

// With 10 frames n is 2: the stored frames 0 to 9 stay, then 10 and 11 mirror 6 and 7, 12 and 13
// mirror 4 and 5, and 14 and 15 mirror 2 and 3. The first and fifth directions get no mirror
// image. A remainder is dropped, so 11 frames also become 16, and 2 to 4 frames become none.
TEST(Mirror, FiveStoredDirectionsBecomeEight) {
    for (int count : {0, 1, 2, 3, 4, 5, 7, 10, 11}) {
        std::vector<F> frames = numbered(count);
        asset_frames::mirrorToEightDirections(frames);
        // A single frame is the exception to the division by five: it stays as it is instead of
        // being dropped.
        if (count == 1) {
            EXPECT_EQ(frames, numbered(1));
            continue;
        }
        const int n = count / 5;
        // Must stop the test on a mismatch, because the loops below index up to 8 * n.
        ASSERT_EQ(frames.size(), static_cast<size_t>(8 * n)) << count;
        for (int k = 0; k < 5 * n; ++k) EXPECT_EQ(frames[k], numbered(count)[k]) << count << " " << k;
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(frames[5 * n + k], asset_frames::mirror(numbered(count)[3 * n + k])) << count;
            EXPECT_EQ(frames[6 * n + k], asset_frames::mirror(numbered(count)[2 * n + k])) << count;
            EXPECT_EQ(frames[7 * n + k], asset_frames::mirror(numbered(count)[n + k])) << count;
        }
    }
}

// Counts the halvings down to 1 and caps them at four: side 7 gives 7, 3, 1 and so three levels, 8
// gives 8, 4, 2, 1 and so four, and 1000 would have ten without the cap.
TEST(MipLevels, AtMostFourByLargestSide) {
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 3}, {7, 3}, {8, 4}, {1000, 4}, {MAX, 4}};
    for (auto [side, levels] : cases) EXPECT_EQ(asset_frames::mipLevelCount(side), levels) << side;
}

// Converting an out-of-range or NaN float to an integer is undefined in C++, so the cast has to
// settle these cases itself: NaN becomes 0 and the rest stop at the nearest limit. Values in range
// are cut towards zero, so -2.9 gives -2.
TEST(Saturate, NeverUndefined) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(saturatingCast<int>(std::nanf("")), 0);
    EXPECT_EQ(saturatingCast<int>(inf), MAX);
    EXPECT_EQ(saturatingCast<int>(-inf), MIN);
    EXPECT_EQ(saturatingCast<int>(3e9), MAX);
    EXPECT_EQ(saturatingCast<int>(-3e9), MIN);
    EXPECT_EQ(saturatingCast<int>(2.9), 2);
    EXPECT_EQ(saturatingCast<int>(-2.9), -2);
    EXPECT_EQ(saturatingCast<int64_t>(1e300), std::numeric_limits<int64_t>::max());
}

// --- animation queries over given frame lists (no load, no GL) -----------------

std::unique_ptr<AnimatedUnitAsset> animated(std::vector<size_t> layerSizes, std::vector<float> durations,
                                            std::vector<float> delays) {
    std::vector<std::string> paths(layerSizes.size(), "a.slp");
    auto a = std::make_unique<AnimatedUnitAsset>(paths, std::move(durations), std::move(delays));
    // Adds a layer of n default frames; the animation queries need the number of frames, not their
    // contents.
    for (size_t n : layerSizes) a->frames.emplace_back(n);
    return a;
}

TEST(AnimationQueries, StepsDurationsAndDelaysWithDefaults) {
    // Two paths, one duration, one delay: layer 1 reads the defaults.
    const auto owner = animated({16, 24}, {1.0f}, {0.25f});
    const AnimatedUnitAsset& a = *owner;
    // Over eight directions, 16 frames are 2 steps and 24 frames are 3. One second over 2 steps is
    // 500 ms a frame; the default 3/25 s over 3 steps is 40 ms.
    EXPECT_EQ(a.getDirectionCount(), 8);
    EXPECT_EQ(a.getNbSteps(0), 2);
    EXPECT_EQ(a.getNbSteps(1), 3);
    EXPECT_EQ(a.getAnimDuration(0), 1.0f);
    EXPECT_EQ(a.getAnimDuration(1), 3.0f / 25.0f);
    EXPECT_EQ(a.getFrameDurationMs(0), 500);
    EXPECT_EQ(a.getFrameDurationMs(1), 40);
    EXPECT_EQ(a.getReplayDelay(0), 250);
    EXPECT_EQ(a.getReplayDelay(1), 0);
    for (int i : {-1, 2, MAX, MIN}) {
        EXPECT_EQ(a.getNbSteps(i), 0) << i;
        EXPECT_EQ(a.getFrameDurationMs(i), 0) << i;
        EXPECT_EQ(a.getAnimDuration(i), 0.0f) << i;
        EXPECT_EQ(a.getReplayDelay(i), 0) << i;
        EXPECT_THROW(a.checkAnimationIndex(i), std::out_of_range) << i;
    }
    EXPECT_NO_THROW(a.checkAnimationIndex(1));
    // With 5 passed as well, index 4 is accepted although this asset has two layers.
    EXPECT_NO_THROW(a.checkAnimationIndex(4, 5));
}

// Layer 0 sets the direction count for the other layers: with its single frame, the 6 frames of
// layer 1 are 6 steps of one direction. An empty layer 0 leaves eight directions, so 16 frames are
// 2 steps.
TEST(AnimationQueries, OneFrameInLayerZeroMeansOneDirection) {
    const auto owner = animated({1, 6}, {}, {});
    const AnimatedUnitAsset& a = *owner;
    EXPECT_EQ(a.getDirectionCount(), 1);
    EXPECT_EQ(a.getNbSteps(1), 6);
    EXPECT_EQ(animated({0, 16}, {}, {})->getNbSteps(1), 2);
}

TEST(AnimationQueries, ScriptFloatsSaturate) {
    const float inf = std::numeric_limits<float>::infinity();
    const auto owner = animated({8, 8, 8, 8}, {inf, -1e30f, std::nanf(""), 0.0f}, {1e10f, -inf, std::nanf(""), 0.251f});
    const AnimatedUnitAsset& a = *owner;
    // The float 0.251f lies slightly below 0.251, so its delay in milliseconds is cut to 250, not
    // 251.
    EXPECT_EQ(a.replayDelays, (std::vector<int>{MAX, MIN, 0, 250}));
    EXPECT_EQ(a.getFrameDurationMs(0), MAX);
    EXPECT_EQ(a.getFrameDurationMs(1), MIN);
    EXPECT_EQ(a.getFrameDurationMs(2), 0);
    EXPECT_EQ(a.getFrameDurationMs(3), 0);
}

// Frames are set by hand and no image is loaded. An existing layer without frames counts as one
// sprite but zero frames, while a layer index past the end has no sprites at all. Frame queries
// out of range give a default frame instead of throwing.
TEST(SpriteQueries, MissingLayersAndSpritesReadAsNothing) {
    UnitAsset a(std::vector<std::string>{"a.png", "b.png"});
    a.frames = {{{1, 2, 3, 4, 5, 6}}, {}};
    EXPECT_EQ(a.getFrameCount(0), 1);
    EXPECT_EQ(a.getSpriteCount(1), 1) << "a layer without frames shows its whole sheet";
    EXPECT_EQ(a.getFrameCount(1), 0);
    EXPECT_EQ(a.getSpriteCount(2), 0);
    EXPECT_EQ(a.getFrame(0, 0), (F{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(a.getFrame(0, 1), F{});
    EXPECT_EQ(a.getFrame(-1, 0), F{});
    EXPECT_EQ(a.getFrame(1, 7), F{}) << "no array: the whole sheet is 0 x 0";
    EXPECT_EQ(a.getSpriteRect(0, 0), glm::vec4(0.0f)) << "nothing loaded";
    EXPECT_FALSE(a.isLoaded());
    EXPECT_FALSE(a.textureExists(0));
}

}  // namespace
