#pragma once
// Absolute time: SDL's millisecond tick count.

#include <cstdint>

class Clock {
public:
    // Milliseconds since SDL started, wrapped into 32 signed bits.
    static int32_t getAbsoluteTime();
};
