#pragma once
// A focused window of the test's own that notes each W that reaches it: where the tool's key
// presses land when no game client has the focus. For tests that drive Quorvel.exe from outside.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/window_object.h"
#include "tools/practice/practice_driver.h"

class KeyRecorder : public framework::WindowObject<KeyRecorder> {
public:
    // Small and in the corner, far from the card point, which then shows the bare screen.
    explicit KeyRecorder(RECT place = {0, 0, 200, 100}) {
        RegisterPlainClass("QuorvelTestKeyRecorder", {.background = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))});
        framework::WindowCreation<char> creation;
        creation.className = "QuorvelTestKeyRecorder";
        creation.title = "key recorder";
        creation.style = WS_POPUP | WS_VISIBLE;
        creation.place = place;
        CreateWindowFor(creation);
    }
    ~KeyRecorder() {
        if (window()) DestroyWindow(window());
    }

    // Message times of the W presses so far.
    const std::vector<DWORD>& wPresses() const { return wPresses_; }
    bool WaitForPresses(std::size_t count, DWORD timeoutMs) {
        const ULONGLONG deadline = GetTickCount64() + timeoutMs;
        while (wPresses_.size() < count && GetTickCount64() < deadline) practice::Wait(5);
        return wPresses_.size() >= count;
    }
    // Runs inside the window procedure at each W press, after it is noted.
    std::function<void()> onWPress;
    // A fresh start for the next case: no presses noted, nothing run at them.
    void Forget() {
        wPresses_.clear();
        onWPress = nullptr;
    }

private:
    friend class framework::WindowObject<KeyRecorder>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_KEYDOWN && practice::IsFreshWPress(static_cast<unsigned>(wParam), static_cast<std::uint32_t>(lParam))) {
            wPresses_.push_back(static_cast<DWORD>(GetMessageTime()));
            if (onWPress) onWPress();
        }
        return DefWindowProcA(window(), message, wParam, lParam);
    }

    std::vector<DWORD> wPresses_;
};
