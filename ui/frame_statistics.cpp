/*
 * Keeps running sums over a period of frames and turns them into text blocks of averages.
 * accumulate adds a frame's sample, periodOver tells when enough frame time has gathered, and
 * takeLines divides the sums by the frame count and clears them. Call takeLines only after
 * periodOver has returned true, since the division needs nbFrames above 0. lastSimulationTime is
 * kept across periods, so the next difference still starts from the last sampled frame.
 */
#include "ui/frame_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

int32_t saturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// x - width truncated, in range however far left x lies.
int32_t leftOf(int32_t x, float width) {
    const double w = std::trunc(static_cast<double>(width));
    return static_cast<int32_t>(std::clamp(static_cast<double>(x) - w, double(INT32_MIN), double(INT32_MAX)));
}

}  // namespace

void FrameStatistics::accumulate(int32_t frameTime, int32_t stepTime, int32_t simulationTime, float speedFactor,
                                 int32_t renderTime) {
    if (frameTime <= 0) return;
    const float f = static_cast<float>(frameTime);
    // Simulation time wraps like the tick counter: so does its difference.
    const int32_t simulated =
        static_cast<int32_t>(static_cast<uint32_t>(simulationTime) - static_cast<uint32_t>(lastSimulationTime));
    fpsSum += 1000.0f / f;
    // A 20 ms frame that advances the simulation by 40 ms at a 20 ms step gives 50 * 40 / 20 = 100
    // steps per second.
    if (stepTime > 0) simFpsSum += 1000.0f / f * static_cast<float>(simulated) / static_cast<float>(stepTime);
    renderTimePercentSum += static_cast<float>(renderTime) * 100.0f / f;
    simSpeedFactorSum += speedFactor;
    accumulatedTime = saturatingAdd(accumulatedTime, frameTime);
    nbFrames = saturatingAdd(nbFrames, 1);
    lastSimulationTime = simulationTime;
}

bool FrameStatistics::periodOver(float tickRate) const {
    if (nbFrames == 0) return false;
    const float limit = tickRate * 1000.0f;
    // Converting a NaN or an out-of-range float to int32_t is undefined, so these cases are
    // settled before the cast below.
    if (std::isnan(limit) || limit >= 2147483648.0f) return false;
    if (limit <= -2147483648.0f) return true;
    return accumulatedTime >= static_cast<int32_t>(limit);
}

std::string FrameStatistics::averageText(int row, float average) {
    char number[64];
    std::snprintf(number, sizeof number, "%.2f", static_cast<double>(average));
    // Row 2 gives two newlines and then the number, level with the third label, as the blocks
    // share one y.
    return std::string(static_cast<size_t>(row), '\n') + number;
}

std::vector<TextLine> FrameStatistics::takeLines(glm::ivec2 screenPosition,
                                                 const std::function<float(const std::string&)>& width) {
    std::vector<TextLine> lines;
    float* sums[] = {&fpsSum, &simFpsSum, &renderTimePercentSum, &simSpeedFactorSum};
    const float frames = static_cast<float>(nbFrames);
    for (int k = 0; k < 4; ++k) {
        std::string text = averageText(k, *sums[k] / frames);
        const float w = width(text);
        lines.push_back({std::move(text), {leftOf(screenPosition.x, w), screenPosition.y}, {0.0f, 0.0f}});
        *sums[k] = 0.0f;
    }
    std::string labels = "FPS\nSim FPS\nRender time %\nSim speed factor\n";
    // The labels end 80 px left of the values' right edge: with x = 1240 and labels 120 wide they
    // start at 1040.
    const float w = width(labels) + 80.0f;
    lines.push_back({std::move(labels), {leftOf(screenPosition.x, w), screenPosition.y}, {0.0f, 0.0f}});
    accumulatedTime = 0;
    nbFrames = 0;
    return lines;
}
