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
// Set once at shutdown. A press counts itself before it reads this, and shutdown sets it before it
// reads the count, so each press is either refused or waited for.
std::atomic<bool> pressesRefused{false};

// One full press at a time, from its down to the end of the wait after its up: a down sent while
// another press holds its key would reach the game as a repeat of that key, not as a press of its own.
std::atomic<bool> pressUnderway{false};
// Set at every giving back of the press slot; each wait for the slot wakes for it.
const framework::UniqueHandle pressSlotFree(CreateEventW(nullptr, FALSE, FALSE, nullptr));
// The wait's step should the event be missing.
constexpr DWORD kSlotCheckMs = 10;

// Waits for the slot, handling the thread's messages meanwhile.
void TakePressSlot() {
    while (pressUnderway.exchange(true)) WaitForStepOrMessages(kSlotCheckMs, pressSlotFree.get(), true);
}

void GivePressSlotBack() {
    pressUnderway = false;
    SetEvent(pressSlotFree.get());
}

void SendKeyEvent(std::int32_t virtualKey, DWORD flags) {
    const UINT scanCode = MapVirtualKeyA(static_cast<UINT>(virtualKey), MAPVK_VK_TO_VSC);
    keybd_event(static_cast<BYTE>(virtualKey), static_cast<BYTE>(scanCode), flags, 0);
}

// The up of a full press, owed by a thread of its own that sends it at its time: a modal loop that
// the pressing thread enters while it handles messages (a caption drag, a close) would otherwise hold
// the key down until the loop ends.
// It also gives the press slot back once the wait after the up is over, so that a press nested in the
// pressing thread's message handling, which waits for the slot, goes ahead at its time.
struct OwedRelease {
    std::int32_t virtualKey;
    DWORD flags;
    std::int32_t waitMs;
    framework::UniqueHandle dueTimer;
    KeySent sent;  // may be empty
};

DWORD WINAPI SendOwedRelease(void* parameter) {
    const std::unique_ptr<OwedRelease> release(static_cast<OwedRelease*>(parameter));
    // A thread's first keyboard-layout lookup loads the layout (about 10 ms under Wine): done during
    // the wait, so the lookup just before the up is quick.
    MapVirtualKeyA(static_cast<UINT>(release->virtualKey), MAPVK_VK_TO_VSC);
    WaitForSingleObject(release->dueTimer.get(), INFINITE);
    SendKeyEvent(release->virtualKey, release->flags);
    if (release->sent) release->sent(false, GetTickCount64());
    --pressesHoldingKeys;
    LARGE_INTEGER due;
    due.QuadPart = DelayDueTime(release->waitMs, 0);
    if (SetWaitableTimer(release->dueTimer.get(), &due, 0, nullptr, nullptr, FALSE))
        WaitForSingleObject(release->dueTimer.get(), INFINITE);
    else
        Sleep(static_cast<DWORD>(release->waitMs));
    GivePressSlotBack();
    return 0;
}

// False when nothing could take the release on: the pressing thread then sends the up itself.
bool OweRelease(std::int32_t virtualKey, DWORD flags, std::int32_t waitMs, const KeySent* sent) {
    auto release = std::make_unique<OwedRelease>(OwedRelease{virtualKey, flags, waitMs,
                                                             framework::UniqueHandle(CreateWaitableTimerW(nullptr, TRUE, nullptr)),
                                                             sent ? *sent : KeySent()});
    LARGE_INTEGER due;
    due.QuadPart = DelayDueTime(waitMs, 0);
    if (!release->dueTimer || !SetWaitableTimer(release->dueTimer.get(), &due, 0, nullptr, nullptr, FALSE)) return false;
    return framework::StartWorker(SendOwedRelease, std::move(release));
}


void PressKeyWith(std::int32_t virtualKey, std::optional<std::int32_t> mode, std::optional<bool> extended,
                  const KeySent* sent) {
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
    // Counted while it waits for the slot too: shutdown waits for it to be refused.
    ++pressesHoldingKeys;
    if (pressesRefused) {
        --pressesHoldingKeys;
        return;
    }
    TakePressSlot();
    if (pressesRefused) {
        GivePressSlotBack();
        --pressesHoldingKeys;
        return;
    }
    // Told first: a poll that sees the down then knows it for this press's.
    if (sent) (*sent)(true, GetTickCount64());
    SendKeyEvent(virtualKey, down);
    if (chosenMode < 1) {
        SendKeyEvent(virtualKey, up);
        if (sent) (*sent)(false, GetTickCount64());
        --pressesHoldingKeys;
        GivePressSlotBack();
        return;
    }
    if (OweRelease(virtualKey, up, chosenMode, sent)) {
        // The up and the slot's return go at their times from the release's thread.
        PumpingDelay(chosenMode);
        PumpingDelay(chosenMode);
        return;
    }
    // No thread takes the up on: these waits handle no message, so that no press nested in them can
    // wait for a slot that only this thread gives back.
    Sleep(static_cast<DWORD>(chosenMode));
    SendKeyEvent(virtualKey, up);
    if (sent) (*sent)(false, GetTickCount64());
    --pressesHoldingKeys;
    Sleep(static_cast<DWORD>(chosenMode));
    GivePressSlotBack();
}

}  // namespace

void PressKey(std::int32_t virtualKey, std::optional<std::int32_t> mode, std::optional<bool> extended) {
    PressKeyWith(virtualKey, mode, extended, nullptr);
}

void PressKeyNoting(std::int32_t virtualKey, const KeySent& sent) {
    PressKeyWith(virtualKey, std::nullopt, std::nullopt, &sent);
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
