#pragma once
// The effects' animations and typists step on a schedule: a due time that advances by whole intervals,
// so a late step does not push the later ones back.

#include <windows.h>

#include <cstdint>

// A step is due once more than the interval has passed since the due time. The tick difference is
// taken as a signed 32-bit value, so the wrap of the tick count after 49 days changes nothing and a
// negative interval makes every check due.
inline bool StepIsDue(DWORD now, DWORD due, std::int32_t intervalMs) {
    return static_cast<std::int32_t>(now - due) > intervalMs;
}

// Between two checks that found nothing due: give the processor away rather than spin a core.
inline void YieldBeforeNextCheck() { Sleep(1); }
