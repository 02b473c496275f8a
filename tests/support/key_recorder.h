#pragma once
// A focused window of the test's own that notes each W that reaches it: where the tool's key
// presses land when no game client has the focus. For tests that drive Quorvel.exe from outside.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "tools/practice/practice_driver.h"

class KeyRecorder {
public:
    // Small and in the corner, far from the card point, which then shows the bare screen.
    explicit KeyRecorder(RECT place = {0, 0, 200, 100}) {
        static const ATOM windowClass = [] {
            WNDCLASSEXA wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = WindowProc;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
            wc.lpszClassName = "QuorvelTestKeyRecorder";
            return RegisterClassExA(&wc);
        }();
        window_ = CreateWindowExA(0, MAKEINTATOM(windowClass), "key recorder", WS_POPUP | WS_VISIBLE, place.left,
                                  place.top, place.right - place.left, place.bottom - place.top, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), this);
    }
    ~KeyRecorder() {
        if (window_) DestroyWindow(window_);
    }
    KeyRecorder(const KeyRecorder&) = delete;
    KeyRecorder& operator=(const KeyRecorder&) = delete;

    HWND window() const { return window_; }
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
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* self = static_cast<KeyRecorder*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
        auto* self = reinterpret_cast<KeyRecorder*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (self && message == WM_KEYDOWN &&
            practice::IsFreshWPress(static_cast<unsigned>(wParam), static_cast<std::uint32_t>(lParam))) {
            self->wPresses_.push_back(static_cast<DWORD>(GetMessageTime()));
            if (self->onWPress) self->onWPress();
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }

    HWND window_ = nullptr;
    std::vector<DWORD> wPresses_;
};
