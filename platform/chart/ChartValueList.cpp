/*
 * Finds the extremes of an index range in one scan.
 */
#include "platform/chart/ChartValueList.h"

#include <algorithm>

namespace kivo {

bool ChartValueList::MinMax(int first, int last, double* min, double* max) const {
    first = std::max(first, 0);
    last = std::min(last, Count() - 1);
    // Also catches an empty list, where last becomes -1.
    if (first > last) return false;
    const auto [lo, hi] = std::minmax_element(values_.begin() + first, values_.begin() + last + 1);
    *min = *lo;
    *max = *hi;
    return true;
}

}  // namespace kivo
