#pragma once
// A Python callable called back after a delay, once or repeatedly, on the
// simulation clock or on the absolute (SDL tick) clock.

#include <cstdint>

#include <pybind11/pytypes.h>

class Timer {
public:
    // No callback and no period (tick rate -1).
    Timer() = default;
    // The tick rate is `seconds` × 1000 in single precision, truncated toward
    // zero; a negative, non-finite or out-of-range result is refused.
    Timer(pybind11::function callback, float seconds, bool loop, bool absolute);

    // Milliseconds from seconds, as the constructor computes them.
    static int32_t tickRateFromSeconds(float seconds);

    int32_t getTickRate() const { return tickRate; }
    void cancel() { callback = pybind11::function(); }
    bool isActive() const { return static_cast<bool>(callback); }

    pybind11::function callback;
    int32_t tickRate = -1;
    bool loop = false;
    bool absolute = false;
};
