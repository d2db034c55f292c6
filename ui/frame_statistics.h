#pragma once
// Frame statistics averaged over periods of frame time, as DebugFPS shows
// them: frames per second, simulated steps per second, the share of the frame
// spent rendering and the simulation speed factor. Free of Dear ImGui and of
// the window, so tests drive it with known frame times.
//
// Sums and counts are those of the current period. A frame of 0 ms (or less)
// adds no sample, its simulation time then counts in the next frame's; a
// step time of 0 ms or less gives a simulated-steps sample of 0. So every
// average is finite. Counts saturate instead of overflowing.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "ui/text_line.h"

struct FrameStatistics {
    // Adds the sample of a frame: its frame time F, the step time S, the
    // simulation time T, the speed factor and the render time R (ms).
    void accumulate(int32_t frameTime, int32_t stepTime, int32_t simulationTime, float speedFactor,
                    int32_t renderTime);
    // Whether the period is over: its frame time reached tickRate seconds
    // (truncated to whole ms), at every sampled frame for a tickRate of 0 or
    // less; never for a NaN or one beyond the counter's range.
    bool periodOver(float tickRate) const;
    // The lines of the period's averages, right-aligned at screenPosition.x,
    // and the labels to their left; `width` measures a text. Starts a new period.
    std::vector<TextLine> takeLines(glm::ivec2 screenPosition, const std::function<float(const std::string&)>& width);

    // "%.2f" of an average after `row` newlines.
    static std::string averageText(int row, float average);

    float fpsSum = 0.0f;
    float simFpsSum = 0.0f;
    float renderTimePercentSum = 0.0f;
    float simSpeedFactorSum = 0.0f;
    int32_t accumulatedTime = 0;
    int32_t nbFrames = 0;
    int32_t lastSimulationTime = 0;
};
