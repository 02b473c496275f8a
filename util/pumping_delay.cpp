#include "util/pumping_delay.h"

#include <algorithm>
#include <cmath>

#include "framework/handles.h"
#include "framework/runtime.h"

namespace {

constexpr DWORD kWakeMask = QS_KEY | QS_MOUSEMOVE | QS_MOUSEBUTTON | QS_POSTMESSAGE | QS_TIMER | QS_PAINT |
                            QS_SENDMESSAGE | QS_HOTKEY;

DWORD SleepMilliseconds(std::int64_t dueTime) {
    if (dueTime >= 0) return 0;
    const double ms = std::ceil(-static_cast<double>(dueTime) / 10000.0);
    return static_cast<DWORD>(std::min(ms, static_cast<double>(INFINITE - 1)));
}

}  // namespace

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

void WaitForStepOrMessages(DWORD timeoutMs, HANDLE wake, bool pumping) {
    const DWORD handles = wake ? 1 : 0;
    // Input that an earlier peek saw and left queued wakes the wait too, as it wakes the message loop's.
    // A queued quit is the exception: the handling leaves it, and everything behind it, in the queue,
    // so waking for it would end every wait at once; then only new input wakes the wait.
    MSG quit;
    const bool quitQueued = pumping && PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE);
    const DWORD flags = pumping && !quitQueued ? MWMO_INPUTAVAILABLE : 0;
    if (MsgWaitForMultipleObjectsEx(handles, &wake, timeoutMs, pumping ? kWakeMask : 0, flags) ==
            WAIT_OBJECT_0 + handles &&
        pumping)
        framework::HandlePendingMessages();
}

void PumpingDelay(std::int32_t amount, std::optional<std::int32_t> unit) {
    if (amount < 1) return;
    framework::UniqueHandle timer(CreateWaitableTimerA(nullptr, FALSE, nullptr));
    WaitForTimerPumping(timer.get(), DelayDueTime(amount, unit.value_or(0)));
}
