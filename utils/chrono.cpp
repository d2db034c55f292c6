/*
 * Measures a countdown by storing a start tick and a length, and comparing them with the clock at
 * each query. Nothing runs in between, so expiry shows only when asked.
 */
#include "utils/chrono.h"

#include <algorithm>
#include <limits>

#include "utils/clock.h"

Chrono::Chrono(int32_t totalTime) : totalTime(totalTime), startTime(Clock::getAbsoluteTime()) {}

void Chrono::reset(int32_t total) {
    totalTime = total;
    startTime = Clock::getAbsoluteTime();
}

int32_t Chrono::elapsedSince(int32_t now) const {
    // Unsigned subtraction wraps where signed would overflow: from 2147483647 to -2147483648 is 1
    // tick.
    return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(startTime));
}

int32_t Chrono::getElapsedTime() const {
    return elapsedSince(Clock::getAbsoluteTime());
}

int32_t Chrono::getRemainingTime() const {
    // A negative elapsed time can push the difference past 32 bits, hence the wider type before
    // clamping.
    const int64_t remaining = int64_t{totalTime} - elapsedSince(Clock::getAbsoluteTime());
    return static_cast<int32_t>(std::clamp<int64_t>(remaining, 0, std::numeric_limits<int32_t>::max()));
}

float Chrono::getPercentageElapsed() const {
    const int32_t elapsed = elapsedSince(Clock::getAbsoluteTime());
    // A zero-length countdown is over from its start.
    if (totalTime == 0 && elapsed == 0) return 1.0f;
    const float f = static_cast<float>(elapsed) / static_cast<float>(totalTime);
    return f > 1.0f ? 1.0f : f;
}

bool Chrono::isStillRunning() const {
    return elapsedSince(Clock::getAbsoluteTime()) < totalTime;
}
