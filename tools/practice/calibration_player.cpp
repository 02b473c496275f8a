#include "tools/practice/calibration_player.h"

#include "calibration/calibration_window.h"
#include "card/owned_keys.h"

namespace practice {
namespace {

// The watch lasts 5 s; the rest is room for the window's first tick and a slow start of the cycle.
constexpr DWORD kWatchEndsWithinMs = 9000;

}  // namespace

bool CalibrationPlayer::Failed(std::string what) {
    error_ = std::move(what) + "; the window says: " + Texts();
    return false;
}

bool CalibrationPlayer::Open(bool fromCaption) {
    if (!BringToForeground(tool_.window)) return Failed("the panel did not come to the front");
    if (fromCaption) {
        // Above the game, as the player's click on it leaves it, and right-clicked where nothing covers it.
        SetWindowPos(tool_.window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        Wait(100);
        RECT panel{};
        GetWindowRect(tool_.window, &panel);
        POINT caption{panel.left + 10, panel.top + 10};
        while (caption.x < panel.right - 10 && WindowFromPoint(caption) != tool_.window) caption.x += 10;
        if (WindowFromPoint(caption) != tool_.window) return Failed("the panel's caption is covered");
        SetCursorPos(caption.x, caption.y);
        Wait(100);
        mouse_event(MOUSEEVENTF_RIGHTDOWN, 0, 0, 0, 0);
        Wait(50);
        mouse_event(MOUSEEVENTF_RIGHTUP, 0, 0, 0, 0);
    } else {
        KeyDown(VK_MENU);
        PressKey(VK_SPACE);
        KeyUp(VK_MENU);
    }
    if (!WaitForProcessWindow(tool_.process.id(), "#32768", nullptr, 3000)) return Failed("no window menu");
    PressKey(VK_UP);
    PressKey(VK_RETURN);
    window_ = WaitForProcessWindow(tool_.process.id(), "QuorvelCalibration", nullptr, 5000);
    if (!window_) return Failed("no calibration window");
    // Opened from the menu it comes to the front as the system gets round to it; then the player
    // clicks back into the game.
    const ULONGLONG activated = GetTickCount64() + 2000;
    while (GetForegroundWindow() != window_ && GetTickCount64() < activated) Wait(20);
    if (!BringToForeground(client_.window)) return Failed("the game did not come back to the front");
    return true;
}

bool CalibrationPlayer::TakePoint(POINT clientPoint) {
    POINT screen = clientPoint;
    ClientToScreen(client_.window, &screen);
    SetCursorPos(screen.x, screen.y);
    const std::string position =
        "Position: " + std::to_string(clientPoint.x) + ", " + std::to_string(clientPoint.y) + "  (";
    if (!WaitUntilSays(position.c_str(), 3000)) return Failed("the position was not shown");
    // The window reads the key's state at its ticks, which a busy machine can hold past a short press.
    if (!HoldKeyUntil(static_cast<BYTE>(kTakePointKey), [this] { return Says("watching"); }, 2000))
        return Failed("F8 did not start the watch");
    return true;
}

bool CalibrationPlayer::Watch(std::optional<int> rounds) {
    if (GetForegroundWindow() != client_.window) return Failed("the game lost the keyboard");
    PressKey('W');
    if (rounds) {
        // Into the next round's first card, so every card of the last round showed whole.
        Wait(static_cast<DWORD>(*rounds * 3 * client_.cycleMs + client_.cycleMs / 4) - 100);
        PressKey('W');
    }
    const ULONGLONG deadline = GetTickCount64() + kWatchEndsWithinMs;
    while (!Says("Found") && !Says("Could not")) {
        if (GetTickCount64() >= deadline) return Failed("the watch did not end");
        Wait(50);
    }
    return true;
}

void CalibrationPlayer::ClickSave() const {
    RECT button{};
    GetWindowRect(GetDlgItem(window_, kCalibrationSaveButtonId), &button);
    SetCursorPos((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    Wait(50);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    Wait(50);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
}

std::string CalibrationPlayer::Texts() const { return window_ ? StaticTexts(window_) : std::string{}; }

bool CalibrationPlayer::WaitUntilSays(const char* part, DWORD timeoutMs) const {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!Says(part)) {
        if (GetTickCount64() >= deadline) return false;
        Wait(20);
    }
    return true;
}

}  // namespace practice
