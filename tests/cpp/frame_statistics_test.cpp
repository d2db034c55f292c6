// Frame statistics for known frame times: the lines of each period, when a
// period ends, and frames that would divide by zero or overflow.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "ui/frame_statistics.h"

namespace {

struct Sample {
    int32_t frameTime, stepTime, simulationTime;
    float speedFactor;
    int32_t renderTime;
};

// 7 pixels per character of the widest row, as the built-in font measures.
float width(const std::string& text) {
    size_t widest = 0, row = 0;
    for (char c : text) {
        row = c == '\n' ? 0 : row + 1;
        widest = std::max(widest, row);
    }
    return 7.0f * static_cast<float>(widest);
}

struct Period {
    const char* name;
    float tickRate;
    std::vector<Sample> frames;
    size_t endsAfter;  // frames until the period is over; 0: never within them
    std::vector<std::string> values;
};

void PrintTo(const Period& p, std::ostream* os) { *os << p.name; }

class Periods : public testing::TestWithParam<Period> {};

TEST_P(Periods, ShowTheAveragesOfTheirFrames) {
    const Period& p = GetParam();
    FrameStatistics s;
    size_t ended = 0;
    for (size_t i = 0; i < p.frames.size() && !ended; ++i) {
        const Sample& f = p.frames[i];
        s.accumulate(f.frameTime, f.stepTime, f.simulationTime, f.speedFactor, f.renderTime);
        if (s.periodOver(p.tickRate)) ended = i + 1;
    }
    ASSERT_EQ(ended, p.endsAfter);
    if (!ended) return;

    const std::vector<TextLine> lines = s.takeLines({984, 256}, width);
    ASSERT_EQ(lines.size(), 5u);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(lines[k].text, std::string(k, '\n') + p.values[k]);
        EXPECT_EQ(lines[k].position, glm::ivec2(984 - static_cast<int>(width(lines[k].text)), 256));
        EXPECT_EQ(lines[k].pivot, glm::vec2(0, 0));
    }
    EXPECT_EQ(lines[4].text, "FPS\nSim FPS\nRender time %\nSim speed factor\n");
    EXPECT_EQ(lines[4].position, glm::ivec2(984 - (7 * 16 + 80), 256));
    // A new period starts from nothing.
    EXPECT_EQ(s.accumulatedTime, 0);
    EXPECT_EQ(s.nbFrames, 0);
    EXPECT_EQ(s.fpsSum + s.simFpsSum + s.renderTimePercentSum + s.simSpeedFactorSum, 0.0f);
}

std::vector<Sample> steady(int n) {
    std::vector<Sample> frames;
    for (int i = 1; i <= n; ++i) frames.push_back({16, 16, 16 * i, 1.0f, 4});
    return frames;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Periods,
    testing::Values(
        Period{"steady", 0.2f, steady(20), 13, {"62.50", "62.50", "25.00", "1.00"}},
        Period{"mixed", 0.05f,
               {{10, 16, 0, 1.0f, 1}, {20, 16, 16, 2.0f, 2}, {40, 16, 48, 3.0f, 4}},
               3,
               {"58.33", "33.33", "10.00", "2.00"}},
        // tickRate 0 or less: every frame alone.
        Period{"everyFrame", 0.0f, {{8, 16, 16, 0.5f, 2}}, 1, {"125.00", "125.00", "25.00", "0.50"}},
        Period{"negative", -1.0f, {{8, 16, 16, 0.5f, 2}}, 1, {"125.00", "125.00", "25.00", "0.50"}},
        // A 0 ms frame adds no sample; its simulated time counts next frame.
        Period{"zeroFrameTime", 0.0f, {{0, 16, 16, 1.0f, 0}, {10, 16, 32, 1.0f, 5}}, 2,
               {"100.00", "200.00", "50.00", "1.00"}},
        Period{"zeroStepTime", 0.0f, {{10, 0, 32, 1.0f, 5}}, 1, {"100.00", "0.00", "50.00", "1.00"}},
        // Started after the simulation advanced: all of it counts at first.
        Period{"lateStart", 0.0f, {{16, 16, 1000, 1.0f, 0}}, 1, {"62.50", "3906.25", "0.00", "1.00"}},
        Period{"nanTickRate", std::numeric_limits<float>::quiet_NaN(), steady(30), 0, {}},
        Period{"infiniteTickRate", std::numeric_limits<float>::infinity(), steady(30), 0, {}},
        Period{"hugeTickRate", 3e6f, steady(30), 0, {}},
        Period{"minusInfiniteTickRate", -std::numeric_limits<float>::infinity(), steady(1), 1,
               {"62.50", "62.50", "25.00", "1.00"}}),
    [](const testing::TestParamInfo<Period>& info) { return std::string(info.param.name); });

TEST(FrameStatistics, PeriodEndsAtTheTruncatedTickRate) {
    FrameStatistics s;
    EXPECT_FALSE(s.periodOver(0.0f));  // no sample yet
    s.accumulate(199, 16, 0, 1.0f, 0);
    EXPECT_FALSE(s.periodOver(0.2f));
    EXPECT_TRUE(s.periodOver(0.1999f));  // 199.9 ms truncated to 199
    s.accumulate(1, 16, 0, 1.0f, 0);
    EXPECT_TRUE(s.periodOver(0.2f));
}

TEST(FrameStatistics, CountsSaturateAndSimulationTimeWraps) {
    FrameStatistics s;
    s.accumulatedTime = INT32_MAX - 5;
    s.nbFrames = INT32_MAX;
    s.lastSimulationTime = INT32_MAX - 7;
    s.accumulate(16, 16, INT32_MIN + 8, 1.0f, 0);  // 16 ms simulated across the wrap
    EXPECT_EQ(s.accumulatedTime, INT32_MAX);
    EXPECT_EQ(s.nbFrames, INT32_MAX);
    EXPECT_FLOAT_EQ(s.simFpsSum, 62.5f);
    EXPECT_TRUE(s.periodOver(2e6f));  // 2e9 ms: within the counter's range

    // Lines far to the left stay within int.
    FrameStatistics t;
    t.accumulate(16, 16, 16, 1.0f, 0);
    for (const TextLine& line : t.takeLines({INT32_MIN + 10, 0}, width)) EXPECT_EQ(line.position.x, INT32_MIN);
}

}  // namespace
