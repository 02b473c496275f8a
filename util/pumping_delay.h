#pragma once
// A wait that keeps the calling thread's window messages handled.

#include <cstdint>
#include <optional>

// Waits amount units (unit omitted or 0: milliseconds; 1 microseconds; 2 seconds; 3 minutes; 4 hours;
// 5 days; any other u: u milliseconds a unit), handling the thread's messages meanwhile.
// amount 0 or less returns at once without handling any message.
void PumpingDelay(std::int32_t amount, std::optional<std::int32_t> unit = std::nullopt);
