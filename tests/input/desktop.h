#pragma once
// Test helpers for real windows on the test screen: message pumping, a focused window that records
// the keys it receives, and injected key strokes held as long as a finger holds them.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "framework/window_object.h"

namespace desktop {

inline void HandleMessagesFor(DWORD ms) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= ms) return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_ALLINPUT);
    }
}

// Destroying the framework's last window posts a quit message; later tests must not inherit it.
inline void DropQuitMessage() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

struct KeyEvent {
    UINT message;
    WPARAM virtualKey;
    unsigned scanCode;
    bool extended;
    DWORD time;
};

// A popup of its own class that takes the focus and keeps every key message it receives.
// Under Wine without a window manager, destroying a shown window waits 2 s for the manager's answer,
// so tests share one recorder that lives as long as the process.
class KeyRecorder : public framework::WindowObject<KeyRecorder> {
public:
    KeyRecorder(int left = 20, int top = 20) {
        RegisterPlainClass(L"QuorvelDesktopKeyRecorder");
        framework::WindowCreation<wchar_t> creation;
        creation.className = L"QuorvelDesktopKeyRecorder";
        creation.title = L"keys";
        creation.style = WS_POPUP | WS_VISIBLE;
        creation.exStyle = WS_EX_TOPMOST;
        creation.place = {left, top, left + 120, top + 80};
        hwnd_ = CreateWindowFor(creation);
        Focus();
    }
    ~KeyRecorder() { DestroyWindow(hwnd_); }
    KeyRecorder(const KeyRecorder&) = delete;
    KeyRecorder& operator=(const KeyRecorder&) = delete;

    void Focus() {
        SetForegroundWindow(hwnd_);
        SetFocus(hwnd_);
        HandleMessagesFor(50);
    }
    HWND hwnd() const { return hwnd_; }
    std::vector<KeyEvent>& events() { return events_; }
    std::vector<KeyEvent> EventsOf(WPARAM virtualKey) const {
        std::vector<KeyEvent> found;
        for (const KeyEvent& e : events_)
            if (e.virtualKey == virtualKey) found.push_back(e);
        return found;
    }
    int CountDowns(WPARAM virtualKey) const {
        int n = 0;
        for (const KeyEvent& e : events_)
            n += e.virtualKey == virtualKey && (e.message == WM_KEYDOWN || e.message == WM_SYSKEYDOWN);
        return n;
    }

private:
    friend class framework::WindowObject<KeyRecorder>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP: {
            const auto bits = static_cast<std::uint32_t>(lParam);
            events_.push_back({message, wParam, (bits >> 16) & 0xFF, ((bits >> 24) & 1) != 0, GetTickCount()});
            return 0;  // no menu loop for Alt
        }
        case WM_SYSCHAR: return 0;
        }
        return DefWindowProcW(window(), message, wParam, lParam);
    }

    HWND hwnd_;
    std::vector<KeyEvent> events_;
};

// The process's one recorder, focused and emptied.
inline KeyRecorder& FreshKeyRecorder() {
    static KeyRecorder* recorder = new KeyRecorder;
    recorder->events().clear();
    recorder->Focus();
    return *recorder;
}

inline void KeyDown(BYTE virtualKey, bool extended = false) {
    keybd_event(virtualKey, static_cast<BYTE>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC)),
                extended ? KEYEVENTF_EXTENDEDKEY : 0, 0);
}
inline void KeyUp(BYTE virtualKey, bool extended = false) {
    keybd_event(virtualKey, static_cast<BYTE>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC)),
                KEYEVENTF_KEYUP | (extended ? KEYEVENTF_EXTENDEDKEY : 0), 0);
}

// Wine answers GetAsyncKeyState from a cache for 50 ms, so a press is held 100 ms, as a finger would.
constexpr DWORD kHoldMs = 100;

inline void Tap(BYTE virtualKey, DWORD holdMs = kHoldMs) {
    KeyDown(virtualKey);
    HandleMessagesFor(holdMs);
    KeyUp(virtualKey);
    HandleMessagesFor(holdMs);
}

}  // namespace desktop
