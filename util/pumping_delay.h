#pragma once
// A wait that keeps the calling thread's window messages handled.

#include <windows.h>

#include <cstdint>
#include <optional>

#include "util/delay_due_time.h"

// Waits amount units (unit omitted or 0: milliseconds; 1 microseconds; 2 seconds; 3 minutes; 4 hours;
// 5 days; any other u: u milliseconds a unit), handling the thread's messages meanwhile.
// amount 0 or less returns at once without handling any message.
void PumpingDelay(std::int32_t amount, std::optional<std::int32_t> unit = std::nullopt);

// Sets the timer to the due time and waits until it fires, handling the thread's messages. A timer
// that is missing or cannot be set is slept out instead, so that the caller neither spins nor hangs.
void WaitForTimerPumping(HANDLE timer, std::int64_t dueTime);

// One turn of a stepped wait: returns when timeoutMs have passed (INFINITE: no limit), when wake is
// signalled (if given) or, when pumping, when input is queued (also input an earlier peek saw; with a
// quit queued, only input that arrives meanwhile), which is then handled. Callers loop over
// their own condition with the time left, so nothing spins and no message waits for a step.
void WaitForStepOrMessages(DWORD timeoutMs, HANDLE wake, bool pumping);
