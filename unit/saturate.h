#pragma once
// Float to integer conversions that cannot be undefined: NaN gives 0, values
// beyond the target's range give its nearest end, the rest truncate toward zero.

#include <cmath>
#include <cstdint>
#include <limits>

template <class Int>
Int saturatingCast(double v) {
    if (std::isnan(v)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
    if (v <= lo) return std::numeric_limits<Int>::min();
    if (v >= hi) return std::numeric_limits<Int>::max();
    return static_cast<Int>(v);
}
