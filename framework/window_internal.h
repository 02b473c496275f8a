#pragma once
// What the framework's window code shares with its property code; not for the tool's own use.

#include <windows.h>
#include <windowsx.h>
#include <ocidl.h>

#include <memory>
#include <string>

#include "framework/handles.h"
#include "framework/window.h"
#include "framework/window_object.h"

namespace framework {

class FormWindow;

constexpr int kControlIdBase = 1000;

// The mouse pointer and drag-to-move value of a window or a windowed control.
struct WindowProperties {
    ByteSet pointer;
    OwnedCursor ownCursor;  // made from cursor-file data
    int dragToMove = 0;

    HCURSOR cursor() const;
    void SetPointer(const ByteSet& bytes);
};

// A control of a form; the form owns it. Picture boxes and labels are windows of the framework's
// control class, whose messages it hands to its form.
struct ControlState : WindowObject<ControlState> {
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    FormWindow* owner = nullptr;
    int number = 0;
    ControlForm form;
    HWND hwnd = nullptr;  // the control's window of any class; none for windowless controls
    RECT rect{};  // the place of a windowless control, in its parent's client coordinates
    int period = 0;  // of a timer: the one its system timer runs with, 0 when none runs
    OwnedTimer timer;
    std::wstring wideText;
    GdiObject<HFONT> font;
    ComReference<IPicture> picture;
    WindowProperties properties;
    std::string pendingLeadByte;  // an edit box's half of a double-byte character still to come
};

// A top-level form window of this process, on any of its threads: the only kind that requests are
// delivered to.
bool IsFormWindow(HWND hwnd);
// Lookups that succeed only on the window's own thread, for a window of this framework.
FormWindow* OwnFormWindow(HWND hwnd);
ControlState* OwnControl(Component component);
WindowProperties* OwnProperties(Component component);
int OwnBorder(Component component);
void ApplyOwnBorder(Component component, int border);
std::wstring WidePieceForEditBox(ControlState& edit, const Text& text);

}  // namespace framework
