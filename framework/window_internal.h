#pragma once
// What the framework's window code shares with its property code; not for the tool's own use.

#include <windows.h>
#include <windowsx.h>
#include <ocidl.h>

#include <memory>
#include <string>

#include "framework/handles.h"
#include "framework/window.h"

namespace framework {

class FormWindow;

constexpr int kControlIdBase = 1000;
// Private messages of the form window. 0x8075 is left free: handlers may be registered for it.
constexpr UINT kSetTimerPeriodMessage = WM_APP + 1;
constexpr UINT kAppendTextMessage = WM_APP + 2;

// The mouse pointer and drag-to-move value of a window or a windowed control.
struct WindowProperties {
    ByteSet pointer;
    OwnedCursor ownCursor;  // made from cursor-file data
    int dragToMove = 0;

    HCURSOR cursor() const;
    void SetPointer(const ByteSet& bytes);
};

struct ControlState {
    FormWindow* owner = nullptr;
    int number = 0;
    ControlForm form;
    HWND hwnd = nullptr;
    RECT rect{};  // the place of a windowless control, in its parent's client coordinates
    int period = 0;
    std::wstring wideText;
    GdiObject<HFONT> font;
    std::unique_ptr<IPicture, void (*)(IPicture*)> picture{nullptr, [](IPicture* p) { p->Release(); }};
    WindowProperties properties;
    std::string pendingLeadByte;  // an edit box's half of a double-byte character still to come
};

// A top-level form window of this process, on any of its threads: the only kind that is sent the
// framework's private messages.
bool IsFormWindow(HWND hwnd);
// Lookups that succeed only on the window's own thread, for a window of this framework.
FormWindow* OwnFormWindow(HWND hwnd);
ControlState* OwnControl(Component component);
WindowProperties* OwnProperties(Component component);
int OwnBorder(Component component);
void ApplyOwnBorder(Component component, int border);
void ApplyOwnTimerPeriod(Component timer, int periodMs);
std::wstring WidePieceForEditBox(ControlState& edit, const Text& text);

}  // namespace framework
