#pragma once
// Test helpers: a plain popup window of the calling thread that records what it receives, and a
// message pump that waits for a condition. The window is ANSI, so posted WM_CHAR bytes arrive as
// the bytes that were posted. It is shown without being activated, so it takes no focus from tests
// running beside it; under Wine without a window manager that also lets it be destroyed at once,
// where an activated window waits 2 s for a manager that never answers.

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/window_object.h"

struct RecordedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class RecordingWindow : public framework::WindowObject<RecordingWindow> {
public:
    explicit RecordingWindow(RECT place = {100, 100, 300, 250}, DWORD exStyle = 0, bool visible = true) {
        RegisterPlainClass("QuorvelRecordingWindow", {.background = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))});
        framework::WindowCreation<char> creation;
        creation.className = "QuorvelRecordingWindow";
        creation.title = "";
        creation.style = WS_POPUP;
        creation.exStyle = exStyle;
        creation.place = place;
        hwnd_ = CreateWindowFor(creation);
        if (visible) ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    }
    ~RecordingWindow() { DestroyWindow(hwnd_); }
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;

    HWND hwnd() const { return hwnd_; }
    // The handle as the 32-bit value that the typing operations take.
    std::int32_t handleValue() const { return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(hwnd_)); }

    // The wParam of every message of one kind, in the order received.
    std::vector<WPARAM> Received(UINT message) const {
        std::vector<WPARAM> values;
        for (const RecordedMessage& m : messages)
            if (m.message == message) values.push_back(m.wParam);
        return values;
    }

    std::vector<RecordedMessage> messages;
    // Runs inside the window procedure for every message, before DefWindowProcA.
    std::function<void(const RecordedMessage&)> onMessage;

private:
    friend class framework::WindowObject<RecordingWindow>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        HWND hwnd = window();
        if (message != WM_NCDESTROY) {
            const RecordedMessage m{message, wParam, lParam};
            messages.push_back(m);
            if (onMessage) onMessage(m);
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }

    HWND hwnd_ = nullptr;  // kept past WM_NCDESTROY, for the destructor
};

// Handles the calling thread's messages until done() holds or the time is up; true when it held.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        Sleep(1);
    }
}

inline void PumpFor(std::chrono::milliseconds time) {
    PumpUntil([] { return false; }, time);
}
