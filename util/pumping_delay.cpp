#include "util/pumping_delay.h"

#include <algorithm>
#include <cmath>

#include "framework/handles.h"
#include "framework/runtime.h"

namespace {

constexpr DWORD kWakeMask = QS_KEY | QS_MOUSEMOVE | QS_MOUSEBUTTON | QS_POSTMESSAGE | QS_TIMER | QS_PAINT |
                            QS_SENDMESSAGE | QS_HOTKEY;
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

DWORD SleepMilliseconds(std::int64_t dueTime) {
    if (dueTime >= 0) return 0;
    const double ms = std::ceil(-static_cast<double>(dueTime) / 10000.0);
    return static_cast<DWORD>(std::min(ms, static_cast<double>(INFINITE - 1)));
}

}  // namespace

std::int64_t DelayDueTime(std::int32_t amount, std::int32_t unit) {
    const double product = static_cast<double>(amount) * StepsPerUnit(unit);
    // A large negative unit would otherwise name a time in the future, or overflow.
    if (product > 0) return kLongPast;
    return static_cast<std::int64_t>(std::trunc(std::max(product, kLongestRelativeDue)));
}

void WaitForTimerPumping(HANDLE timer, std::int64_t dueTime) {
    LARGE_INTEGER due;
    due.QuadPart = dueTime;
    if (!timer || !SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
        Sleep(SleepMilliseconds(dueTime));
        return;
    }
    // Only queued input goes on waiting: a failed wait must not spin.
    while (MsgWaitForMultipleObjects(1, &timer, FALSE, INFINITE, kWakeMask) == WAIT_OBJECT_0 + 1)
        framework::HandlePendingMessages();
}

void PumpingDelay(std::int32_t amount, std::optional<std::int32_t> unit) {
    if (amount < 1) return;
    framework::UniqueHandle timer(CreateWaitableTimerA(nullptr, FALSE, nullptr));
    WaitForTimerPumping(timer.get(), DelayDueTime(amount, unit.value_or(0)));
}
