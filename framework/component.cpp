#include "framework/component.h"

#include "framework/job_inbox.h"
#include "framework/window_internal.h"
#include "framework/window_requests.h"

namespace framework {
namespace {

// Carried through EnumChildWindows by address: id goes in, found comes out and stays null without
// a match.
struct DescendantSearch {
    int id;
    HWND found;
};

// FALSE ends the enumeration, so the first match wins. EnumChildWindows also visits nested
// children, so a control inside another control is found too.
BOOL CALLBACK MatchControlId(HWND hwnd, LPARAM lParam) {
    auto* search = reinterpret_cast<DescendantSearch*>(lParam);
    if (GetDlgCtrlID(hwnd) != search->id) return TRUE;
    search->found = hwnd;
    return FALSE;
}

// The window's rectangle, in screen coordinates for a top-level window and in the parent's client
// coordinates for a control. Works from any thread; false when there is no such window.
bool PlaceOf(Component component, RECT& place) {
    if (component.control != 0) {
        // No window to ask, so the stored rectangle answers. A timer reports false: its getters
        // give 0 and ChangePlace leaves it alone.
        if (ControlState* control = OwnControl(component); control && !control->hwnd) {
            place = control->rect;
            return control->form.kind != ControlKind::Timer;
        }
    }
    HWND hwnd = ComponentHandle(component);
    if (!hwnd || !GetWindowRect(hwnd, &place)) return false;
    // GetWindowRect answers in screen coordinates; the RECT is converted as two points, its
    // top-left and bottom-right corners.
    if (component.control != 0) MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&place), 2);
    return true;
}

// keep is SWP_NOSIZE or SWP_NOMOVE when only the position or only the size changes: given a size,
// an overlapped window's default handling pulls it up to its minimum track size.
void MoveTo(Component component, int left, int top, int width, int height, UINT keep) {
    if (component.control != 0) {
        if (ControlState* control = OwnControl(component); control && !control->hwnd) {
            // There is no window to move, so the new place is stored and the parent repainted,
            // which clears the old place as well as drawing the new one. The form window stands in
            // when the parent has no handle.
            control->rect = {left, top, left + width, top + height};
            HWND parent = ComponentHandle({component.window, control->form.parent});
            InvalidateRect(parent ? parent : component.window, nullptr, TRUE);
            return;
        }
    }
    if (HWND hwnd = ComponentHandle(component))
        SetWindowPos(hwnd, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE | keep);
}

// Reads the whole place, lets change edit one value and writes all four back. Width is kept apart
// from left, so moving does not resize: with left 10 and right 110, SetLeft to 30 keeps width 100
// and puts the right edge at 130.
template <typename Change>
void ChangePlace(Component component, UINT keep, Change change) {
    RECT place;
    if (!PlaceOf(component, place)) return;
    int left = place.left, top = place.top, width = place.right - place.left, height = place.bottom - place.top;
    change(left, top, width, height);
    MoveTo(component, left, top, width, height, keep);
}

bool IsLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

}  // namespace

// A control may exist without a window handle, so a null ComponentHandle alone does not prove that
// it is missing.
bool ComponentExists(Component component) {
    if (!component.window || !IsWindow(component.window)) return false;
    if (component.control == 0) return true;
    if (ComponentHandle(component)) return true;
    return OwnControl(component) != nullptr;  // windowless controls and timers
}

// Control numbers are shifted by kControlIdBase to form the window's control id. The result is
// null for a control without a window, so callers must test it.
HWND ComponentHandle(Component component) {
    if (!component.window || !IsWindow(component.window)) return nullptr;
    if (component.control == 0) return component.window;
    DescendantSearch search{kControlIdBase + component.control, nullptr};
    EnumChildWindows(component.window, MatchControlId, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// 0 is also a valid coordinate; ask ComponentExists first where the difference matters.
int GetLeft(Component component) { RECT r; return PlaceOf(component, r) ? r.left : 0; }
int GetTop(Component component) { RECT r; return PlaceOf(component, r) ? r.top : 0; }
int GetWidth(Component component) { RECT r; return PlaceOf(component, r) ? r.right - r.left : 0; }
int GetHeight(Component component) { RECT r; return PlaceOf(component, r) ? r.bottom - r.top : 0; }

void SetLeft(Component component, int value) { ChangePlace(component, SWP_NOSIZE, [&](int& l, int&, int&, int&) { l = value; }); }
void SetTop(Component component, int value) { ChangePlace(component, SWP_NOSIZE, [&](int&, int& t, int&, int&) { t = value; }); }
void SetWidth(Component component, int value) { ChangePlace(component, SWP_NOMOVE, [&](int&, int&, int& w, int&) { w = value; }); }
void SetHeight(Component component, int value) { ChangePlace(component, SWP_NOMOVE, [&](int&, int&, int&, int& h) { h = value; }); }

int GetBorderStyle(Component component) { return OwnBorder(component); }
void SetBorderStyle(Component component, int style) { ApplyOwnBorder(component, style); }

ByteSet GetMousePointer(Component component) {
    WindowProperties* properties = OwnProperties(component);
    return properties ? properties->pointer : ByteSet{};
}

void SetMousePointer(Component component, const ByteSet& pointer) {
    WindowProperties* properties = OwnProperties(component);
    if (!properties) return;
    // Must come before the SetCursor below, because cursor() returns what SetPointer stored.
    properties->SetPointer(pointer);
    // Show the new shape now when the mouse is over the window, not only at the next move.
    POINT cursor;
    HWND hwnd = ComponentHandle(component);
    if (GetCursorPos(&cursor) && WindowFromPoint(cursor) == hwnd)
        SetCursor(pointer.empty() ? LoadCursorA(nullptr, IDC_ARROW) : properties->cursor());
}

int GetDragToMove(Component component) {
    WindowProperties* properties = OwnProperties(component);
    return properties ? properties->dragToMove : 0;
}

void SetDragToMove(Component component, int value) {
    if (WindowProperties* properties = OwnProperties(component)) properties->dragToMove = value;
}

void ActivateWindow(Component component) {
    if (HWND hwnd = ComponentHandle(component)) SetForegroundWindow(hwnd);
}

// UpdateWindow paints only what is already marked invalid; it does not invalidate anything itself.
void RefreshWindow(Component component) {
    if (HWND hwnd = ComponentHandle(component)) UpdateWindow(hwnd);
}

void RunOnWindowThread(HWND window, std::function<void()> job) {
    if (!IsFormWindow(window) && !IsJobInbox(window)) return;
    WindowRequest request;
    request.kind = WindowRequest::Kind::Job;
    request.job = std::move(job);
    DeliverRequest(window, std::move(request), Delivery::Posted);
}

void SetTimerPeriod(Component timer, int periodMs) {
    if (!IsFormWindow(timer.window)) return;
    WindowRequest request;
    request.kind = WindowRequest::Kind::TimerPeriod;
    request.control = timer.control;
    request.periodMs = periodMs;
    DeliverRequest(timer.window, std::move(request), Delivery::Posted);
}

// A control of another kind answers 0, just like a missing one.
int GetTimerPeriod(Component timer) {
    ControlState* control = OwnControl(timer);
    return control && control->form.kind == ControlKind::Timer ? control->period : 0;
}

Text GetControlText(Component component) {
    // Other controls answer from their stored text; edit boxes and form windows are asked for
    // their current text.
    if (ControlState* control = OwnControl(component); control && control->form.kind != ControlKind::EditBox)
        return control->form.text;
    HWND hwnd = ComponentHandle(component);
    if (!hwnd) return {};
    // One extra character for the terminating null. The resize then keeps only what was copied:
    // for "abc" the buffer holds 4 and ends at 3.
    std::wstring wide(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    wide.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, wide.data(), static_cast<int>(wide.size()))));
    return CodePageFromWide(wide);
}

void AppendToEditBox(Component editBox, const Text& text) {
    if (!IsFormWindow(editBox.window)) return;
    WindowRequest request;
    request.kind = WindowRequest::Kind::AppendText;
    request.control = editBox.control;
    request.text = text;
    DeliverRequest(editBox.window, std::move(request), Delivery::Sent);
}

// Splits off a trailing lead byte whose second half has not come yet.
std::wstring WidePieceForEditBox(ControlState& edit, const Text& text) {
    // The byte held back last time goes first. If one call ends in D6 and the next begins with D0,
    // the first keeps D6 back and the second converts D6 D0 as one character.
    Text bytes = edit.pendingLeadByte + text;
    edit.pendingLeadByte.clear();
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (!IsLeadByte(static_cast<unsigned char>(bytes[i]))) { ++i; continue; }
        // Steps over the pair whole, because a second byte can itself lie in the lead-byte range.
        if (i + 1 < bytes.size()) { i += 2; continue; }
        edit.pendingLeadByte = bytes.substr(i);
        bytes.resize(i);
        break;
    }
    return WideFromCodePage(bytes);
}

HCURSOR WindowProperties::cursor() const {
    // More than one byte is cursor file data; a single byte is an index into the table below, so 2
    // gives the cross and 16 or more the arrow.
    if (pointer.size() > 1) return ownCursor.get();
    if (pointer.empty()) return LoadCursorA(nullptr, IDC_ARROW);
    static const LPCSTR kStandardShapes[] = {
        IDC_ARROW, IDC_ARROW, IDC_CROSS, IDC_IBEAM, IDC_ARROW, IDC_SIZEALL, IDC_UPARROW, IDC_WAIT, IDC_NO,
        IDC_SIZENESW, IDC_SIZENS, IDC_SIZENWSE, IDC_SIZEWE, IDC_APPSTARTING, IDC_HELP, IDC_HAND,
    };
    const std::uint8_t shape = pointer[0];
    return LoadCursorA(nullptr, shape < std::size(kStandardShapes) ? kStandardShapes[shape] : IDC_ARROW);
}

void WindowProperties::SetPointer(const ByteSet& bytes) {
    pointer = bytes;
    ownCursor.reset();
    // A cursor file: a 6-byte header, 16-byte entries (hot spot at 4, data offset at 12), then the image.
    constexpr std::size_t kHeader = 6, kEntry = 16;
    // A one-byte shape index ends here too, with no cursor of its own.
    if (bytes.size() < kHeader + kEntry) return;
    // Reads a little-endian 16-bit value: bytes 16 00 (hex) give 22.
    const auto word = [&](std::size_t at) { return static_cast<unsigned>(bytes[at] | (bytes[at + 1] << 8)); };
    // The 32-bit offset is joined from two words, low one first; 22 means the image directly
    // follows a single entry. Only the first entry is read.
    const std::size_t offset = word(kHeader + 12) | (static_cast<std::size_t>(word(kHeader + 14)) << 16);
    if (offset >= bytes.size()) return;
    ByteSet resource;
    // A cursor resource starts with its hot spot, x then y as 16-bit values, which the file keeps
    // in the entry, so those four bytes are put before the image.
    resource.push_back(bytes[kHeader + 4]);
    resource.push_back(bytes[kHeader + 5]);
    resource.push_back(bytes[kHeader + 6]);
    resource.push_back(bytes[kHeader + 7]);
    resource.insert(resource.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.end());
    ownCursor.reset(reinterpret_cast<HCURSOR>(CreateIconFromResourceEx(
        resource.data(), static_cast<DWORD>(resource.size()), FALSE, 0x00030000, 0, 0, LR_DEFAULTCOLOR)));
}

}  // namespace framework
