#pragma once
// A wait that keeps the calling thread's window messages handled.

#include <windows.h>

#include <cstdint>
#include <optional>

// Waits amount units (unit omitted or 0: milliseconds; 1 microseconds; 2 seconds; 3 minutes; 4 hours;
// 5 days; any other u: u milliseconds a unit), handling the thread's messages meanwhile.
// amount 0 or less returns at once without handling any message.
void PumpingDelay(std::int32_t amount, std::optional<std::int32_t> unit = std::nullopt);

// The waitable-timer due time, in 100-nanosecond steps, of a wait of amount units (amount of 1 or
// more): negative is relative to now; positive (a negative unit) is a time long past.
std::int64_t DelayDueTime(std::int32_t amount, std::int32_t unit);

// Sets the timer to the due time and waits until it fires, handling the thread's messages. A timer
// that is missing or cannot be set is slept out instead, so that the caller neither spins nor hangs.
void WaitForTimerPumping(HANDLE timer, std::int64_t dueTime);
