#pragma once
// A topmost popup of a chosen class and title that paints rectangles of known colours, for tests
// that read the screen back. It never takes the focus from the key recorder.

#include <windows.h>

#include <string>
#include <vector>

#include "input/desktop.h"

namespace desktop {

struct Fill {
    RECT rect;  // client coordinates
    COLORREF colour;
};

class PaintedWindow {
public:
    PaintedWindow(const char* className, const char* title, RECT place) {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = className;
        RegisterClassA(&windowClass);
        hwnd_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, className, title, WS_POPUP,
                                place.left, place.top, place.right - place.left, place.bottom - place.top, nullptr,
                                nullptr, windowClass.hInstance, nullptr);
        SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    PaintedWindow(const PaintedWindow&) = delete;
    PaintedWindow& operator=(const PaintedWindow&) = delete;

    HWND hwnd() const { return hwnd_; }

    // The whole client in one colour, then each fill over it.
    void Paint(COLORREF background, std::vector<Fill> fills = {}) {
        background_ = background;
        fills_ = std::move(fills);
        InvalidateRect(hwnd_, nullptr, FALSE);
        UpdateWindow(hwnd_);
    }
    void MoveTo(int left, int top) {
        SetWindowPos(hwnd_, HWND_TOPMOST, left, top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    }
    void SetTitle(const char* title) { SetWindowTextA(hwnd_, title); }

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<PaintedWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        switch (message) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT:
            if (self) {
                self->OnPaint();
                return 0;
            }
            break;
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }

    void OnPaint() {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd_, &paint);
        RECT client;
        GetClientRect(hwnd_, &client);
        FillWith(dc, client, background_);
        for (const Fill& fill : fills_) FillWith(dc, fill.rect, fill.colour);
        EndPaint(hwnd_, &paint);
    }
    static void FillWith(HDC dc, const RECT& rect, COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
    }

    HWND hwnd_;
    COLORREF background_ = RGB(0, 0, 0);
    std::vector<Fill> fills_;
};

// Waits, handling messages, until the screen shows the colour at the point (what was painted has
// reached the X server); false after two seconds.
inline bool ScreenShows(int x, int y, COLORREF colour) {
    for (int i = 0; i < 100; ++i) {
        HDC screen = GetDC(nullptr);
        const COLORREF seen = GetPixel(screen, x, y);
        ReleaseDC(nullptr, screen);
        if (seen == colour) return true;
        HandleMessagesFor(20);
    }
    return false;
}

}  // namespace desktop
