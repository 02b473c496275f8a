#include "util/press_key.h"

#include <atomic>

#include "util/pumping_delay.h"

namespace {

constexpr std::int32_t kDefaultWaitMs = 50;
constexpr std::int32_t kDownOnly = 3;
constexpr std::int32_t kUpOnly = 4;

// Full presses of all threads whose key is down now, or about to go down.
std::atomic<int> pressesHoldingKeys{0};
// Set once at shutdown. A press counts itself before it reads this, and shutdown sets it before it
// reads the count, so each press is either refused or waited for.
std::atomic<bool> pressesRefused{false};

void SendKeyEvent(std::int32_t virtualKey, DWORD flags) {
    const UINT scanCode = MapVirtualKeyA(static_cast<UINT>(virtualKey), MAPVK_VK_TO_VSC);
    keybd_event(static_cast<BYTE>(virtualKey), static_cast<BYTE>(scanCode), flags, 0);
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
    SendKeyEvent(virtualKey, down);
    PumpingDelay(chosenMode);
    SendKeyEvent(virtualKey, up);
    --pressesHoldingKeys;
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
