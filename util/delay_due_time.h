#pragma once
// The due time of a delay: how long PumpingDelay's waitable timer is set for.

#include <cstdint>

// In 100-nanosecond steps, for a wait of amount units (amount of 1 or more; unit 0 milliseconds,
// 1 microseconds, 2 seconds, 3 minutes, 4 hours, 5 days, any other u: u milliseconds a unit).
// Negative is relative to now; positive (a negative unit) is a time long past.
std::int64_t DelayDueTime(std::int32_t amount, std::int32_t unit);
