#include "util/pumping_delay.h"

#include <windows.h>

#include <cmath>

#include "framework/handles.h"
#include "framework/runtime.h"

namespace {

constexpr DWORD kWakeMask = QS_KEY | QS_MOUSEMOVE | QS_MOUSEBUTTON | QS_POSTMESSAGE | QS_TIMER | QS_PAINT |
                            QS_SENDMESSAGE | QS_HOTKEY;

double HundredNanosecondsPerUnit(std::int32_t unit) {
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

// A negative due time is relative; a positive one is an absolute time long past, so it fires at once.
double DueMilliseconds(std::int64_t due) { return due < 0 ? static_cast<double>(-due) / 10000.0 : 0.0; }

}  // namespace

void PumpingDelay(std::int32_t amount, std::optional<std::int32_t> unit) {
    if (amount < 1) return;
    const double product = static_cast<double>(amount) * HundredNanosecondsPerUnit(unit.value_or(0));
    const auto due = static_cast<std::int64_t>(std::trunc(product));

    framework::UniqueHandle timer(CreateWaitableTimerA(nullptr, FALSE, nullptr));
    LARGE_INTEGER dueTime;
    dueTime.QuadPart = due;
    if (!timer || !SetWaitableTimer(timer.get(), &dueTime, 0, nullptr, nullptr, FALSE)) {
        // No timer: sleep for the time asked rather than wait for a signal that never comes.
        Sleep(static_cast<DWORD>(std::min(DueMilliseconds(due), 4294967294.0)));
        return;
    }
    HANDLE handle = timer.get();
    while (MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, kWakeMask) != WAIT_OBJECT_0)
        framework::HandlePendingMessages();
}
