#pragma once
// A countdown on SDL's millisecond tick count.

#include <cstdint>

class Chrono {
public:
    explicit Chrono(int32_t totalTime);

    // Restarts the countdown from now with a new length.
    void reset(int32_t totalTime);

    int32_t getTotalTime() const { return totalTime; }
    int32_t getElapsedTime() const;
    // Never negative.
    int32_t getRemainingTime() const;
    // Elapsed fraction of the total, capped at 1 (not bounded below).
    float getPercentageElapsed() const;
    bool isStillRunning() const;

    int32_t totalTime;
    int32_t startTime;

private:
    // Ticks since startTime, taken modulo 2^32 so that a wrapping tick
    // count still gives the right difference.
    int32_t elapsedSince(int32_t now) const;
};
