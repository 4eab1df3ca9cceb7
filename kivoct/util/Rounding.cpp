/*
 * Rounds a double to a 64-bit integer with ties going to the even neighbour; NaN gives 0 and
 * values out of range are clamped.
 */
#include "kivoct/util/Rounding.h"

#include <cmath>
#include <limits>

namespace kivo {

std::int64_t RoundHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<std::int64_t>::max();
    // -2^63 itself fits and passes on.
    if (value < -limit)
        return std::numeric_limits<std::int64_t>::min();
    const double floor = std::floor(value);
    const double diff = value - floor;
    double r = floor;
    // 2.5 stays 2, 3.5 becomes 4, and -2.5 (floor -3, odd) becomes -2.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(floor, 2.0) != 0.0))
        r = floor + 1.0;
    if (r >= limit)
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(r);
}

}  // namespace kivo
