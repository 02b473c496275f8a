#include "util/press_key.h"

#include <atomic>
#include <memory>

#include "framework/handles.h"
#include "framework/worker.h"
#include "util/pumping_delay.h"

namespace {

constexpr std::int32_t kDefaultWaitMs = 50;
constexpr std::int32_t kDownOnly = 3;
constexpr std::int32_t kUpOnly = 4;

// Full presses of all threads whose key is down now, or about to go down; the up's sender counts
// the press out.
std::atomic<int> pressesHoldingKeys{0};
// The keys whose full press is between its down and its up. A second down of a key still down is
// an auto-repeat to the window that gets it (the game, the practice client): that W would do nothing.
// So a press of a key waits for the earlier press of the same key to end, whichever thread made it;
// the up's sender ends it. Its release may come late: its thread is started at the press, and on a
// busy machine a new thread may wait its turn.
std::atomic<bool> keysDown[256];
// Longer than any press takes; a key that stays marked longer is pressed anyway, late rather than never.
constexpr ULONGLONG kLongestWaitForKeyMs = 1000;

void TakeKey(std::int32_t virtualKey) {
    const ULONGLONG giveUp = GetTickCount64() + kLongestWaitForKeyMs;
    while (keysDown[virtualKey & 0xFF].exchange(true) && GetTickCount64() < giveUp) PumpingDelay(1);
}

void ReleaseKey(std::int32_t virtualKey) { keysDown[virtualKey & 0xFF] = false; }

// Set once at shutdown. A press counts itself before it reads this, and shutdown sets it before it
// reads the count, so each press is either refused or waited for.
std::atomic<bool> pressesRefused{false};

void SendKeyEvent(std::int32_t virtualKey, DWORD flags) {
    const UINT scanCode = MapVirtualKeyA(static_cast<UINT>(virtualKey), MAPVK_VK_TO_VSC);
    keybd_event(static_cast<BYTE>(virtualKey), static_cast<BYTE>(scanCode), flags, 0);
}

// The up of a full press, owed by a thread of its own that sends it at its time: a modal loop that
// the pressing thread enters while it handles messages (a caption drag, a close) would otherwise hold
// the key down until the loop ends.
struct OwedRelease {
    std::int32_t virtualKey;
    DWORD flags;
    framework::UniqueHandle dueTimer;
};

DWORD WINAPI SendOwedRelease(void* parameter) {
    const std::unique_ptr<OwedRelease> release(static_cast<OwedRelease*>(parameter));
    // A thread's first keyboard-layout lookup loads the layout (about 10 ms under Wine): done during
    // the wait, so the lookup just before the up is quick.
    MapVirtualKeyA(static_cast<UINT>(release->virtualKey), MAPVK_VK_TO_VSC);
    WaitForSingleObject(release->dueTimer.get(), INFINITE);
    SendKeyEvent(release->virtualKey, release->flags);
    ReleaseKey(release->virtualKey);
    --pressesHoldingKeys;
    return 0;
}

// False when nothing could take the release on: the pressing thread then sends the up itself.
bool OweRelease(std::int32_t virtualKey, DWORD flags, std::int32_t waitMs) {
    auto release = std::make_unique<OwedRelease>(
        OwedRelease{virtualKey, flags, framework::UniqueHandle(CreateWaitableTimerW(nullptr, TRUE, nullptr))});
    LARGE_INTEGER due;
    due.QuadPart = DelayDueTime(waitMs, 0);
    if (!release->dueTimer || !SetWaitableTimer(release->dueTimer.get(), &due, 0, nullptr, nullptr, FALSE)) return false;
    return framework::StartWorker(SendOwedRelease, std::move(release));
}

}  // namespace

void PressKey(std::int32_t virtualKey, std::optional<std::int32_t> mode, std::optional<bool> extended) {
    const std::int32_t chosenMode = mode.value_or(0) == 0 ? kDefaultWaitMs : *mode;
    const bool sendExtended =
        extended ? *extended : MapVirtualKeyA(static_cast<UINT>(virtualKey), MAPVK_VK_TO_CHAR) == 0;
    const DWORD down = sendExtended ? KEYEVENTF_EXTENDEDKEY : 0;
    const DWORD up = down | KEYEVENTF_KEYUP;

    if (chosenMode == kDownOnly) {
        SendKeyEvent(virtualKey, down);
        return;
    }
    if (chosenMode == kUpOnly) {
        SendKeyEvent(virtualKey, up);
        return;
    }
    ++pressesHoldingKeys;
    if (pressesRefused) {
        --pressesHoldingKeys;
        return;
    }
    TakeKey(virtualKey);
    SendKeyEvent(virtualKey, down);
    const bool owed = chosenMode > 0 && OweRelease(virtualKey, up, chosenMode);
    PumpingDelay(chosenMode);
    if (!owed) {
        SendKeyEvent(virtualKey, up);
        ReleaseKey(virtualKey);
        --pressesHoldingKeys;
    }
    PumpingDelay(chosenMode);
}

void RefuseNewPresses() { pressesRefused = true; }

bool WaitForPressesToRelease(DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (pressesHoldingKeys.load() > 0) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(1);
    }
    return true;
}
