#pragma once
// Rounding to the nearest integer with halves going to the even neighbour
// (2.5 gives 2, 3.5 gives 4, -2.5 gives -2), as every "rounded" figure of the
// chart package is: price limits, pane extents, indicator values. Pure, any thread.

#include <cstdint>

namespace kivo {

// NaN gives 0; values beyond the 64-bit range give its nearest end.
std::int64_t RoundHalfEven(double value);

}  // namespace kivo
