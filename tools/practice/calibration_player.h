#pragma once
// Calibrating the running tool against the practice client as a player does: the entry chosen from
// the panel's window menu, the pointer moved onto the card, F8 and W pressed, Save clicked with the
// mouse. For the calibration tests and the benchmark of what calibrated values lock.

#include <windows.h>

#include <optional>
#include <string>

#include "tools/practice/practice_driver.h"

namespace practice {

class CalibrationPlayer {
public:
    CalibrationPlayer(const RunningTool& tool, const PracticeClient& client) : tool_(tool), client_(client) {}

    // Each step: false when it did not come about, with what went wrong in error().
    // Alt+Space on the panel (or a right-click on its caption) and the window menu's last entry; the
    // player then clicks back into the game.
    bool Open(bool fromCaption = false);
    // The pointer on the client point, and F8 held until the window watches.
    bool TakePoint(POINT clientPoint);
    // W starts the cycle; after that many rounds of the three cards W locks one, or with none the
    // cards cycle on until the watch has ended. Then waits for what the window says of the watch.
    bool Watch(std::optional<int> rounds);
    void ClickSave() const;

    HWND window() const { return window_; }
    std::string Texts() const;
    bool Says(const char* part) const { return Texts().find(part) != std::string::npos; }
    bool WaitUntilSays(const char* part, DWORD timeoutMs) const;
    const std::string& error() const { return error_; }

private:
    bool Failed(std::string what);

    const RunningTool& tool_;
    const PracticeClient& client_;
    HWND window_ = nullptr;
    std::string error_;
};

}  // namespace practice
