#include "util/delay_due_time.h"

#include <algorithm>
#include <cmath>

namespace {

// About 14,600 years: far beyond any wait, yet now plus it still fits the timer's 64-bit clock.
constexpr double kLongestRelativeDue = -4611686018427387904.0;
// 100 ns after 1601: any absolute due time of the past ends the wait at its first check.
constexpr std::int64_t kLongPast = 1;

double StepsPerUnit(std::int32_t unit) {
    switch (unit) {
    case 0: return 1.0 * -10000;
    case 1: return -10.0;
    case 2: return 1000.0 * -10000;
    case 3: return 60000.0 * -10000;
    case 4: return 3600000.0 * -10000;
    case 5: return 86400000.0 * -10000;
    default: return static_cast<double>(unit) * -10000;
    }
}

}  // namespace

std::int64_t DelayDueTime(std::int32_t amount, std::int32_t unit) {
    const double product = static_cast<double>(amount) * StepsPerUnit(unit);
    // A large negative unit would otherwise name a time in the future, or overflow.
    if (product > 0) return kLongPast;
    return static_cast<std::int64_t>(std::trunc(std::max(product, kLongestRelativeDue)));
}
