#pragma once
// The effects' animations and typists step on a schedule: a due time that advances by whole intervals,
// so a late step does not push the later ones back. Times are tick counts in milliseconds.

#include <cstdint>

// A step is due once more than the interval has passed since the due time. The tick difference is
// taken as a signed 32-bit value, so the wrap of the tick count after 49 days changes nothing and a
// negative interval makes every check due.
constexpr bool StepIsDue(std::uint32_t now, std::uint32_t due, std::int32_t intervalMs) {
    return static_cast<std::int32_t>(now - due) > intervalMs;
}

// The longest wait until a step: one below the value that means "no limit" to the system's waits.
constexpr std::uint32_t kLongestStepWaitMs = 0xFFFFFFFE;

// How long to wait from now until the step is due: 0 when it already is.
constexpr std::uint32_t MillisecondsUntilDue(std::uint32_t now, std::uint32_t due, std::int32_t intervalMs) {
    if (StepIsDue(now, due, intervalMs)) return 0;
    const std::int64_t elapsed = static_cast<std::int32_t>(now - due);
    const std::int64_t left = static_cast<std::int64_t>(intervalMs) + 1 - elapsed;
    return left > kLongestStepWaitMs ? kLongestStepWaitMs : static_cast<std::uint32_t>(left);
}
