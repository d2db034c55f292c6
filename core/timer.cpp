#include "core/timer.h"

#include <cmath>
#include <stdexcept>

Timer::Timer(pybind11::function callback, float seconds, bool loop, bool absolute)
    : tickRate(tickRateFromSeconds(seconds)), loop(loop), absolute(absolute) {
    // Take the callable only once the tick rate was accepted.
    this->callback = std::move(callback);
}

int32_t Timer::tickRateFromSeconds(float seconds) {
    const float ms = seconds * 1000.0f;
    if (std::isnan(ms)) throw std::invalid_argument("The timer tick rate must be a number");
    // Truncation toward zero: anything above -1 ms gives 0.
    if (ms <= -1.0f) throw std::invalid_argument("The timer tick rate cannot be negative");
    // 2^31 is exactly representable; every float below it fits in int32.
    if (ms >= 2147483648.0f) throw std::invalid_argument("The timer tick rate is out of range");
    return static_cast<int32_t>(ms);
}
