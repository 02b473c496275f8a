#pragma once
// Where a skin puts the parts of a window's frame, and what a point on the frame is: plain values,
// so that hit-testing and button tracking are decided without a window.

#include <cstdint>

#include "skin/library/skin_format.h"

namespace skin {

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool Empty() const { return right <= left || bottom <= top; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const Box&, const Box&) = default;
};

enum class Button : int { None = -1, Close = 0, Maximise = 1, Minimise = 2 };
inline constexpr int kButtonCount = 3;

// What of a window's style the frame depends on.
struct FrameStyle {
    bool systemMenu = true;  // the close button and the icon
    bool minimiseBox = true;
    bool maximiseBox = true;
    bool closeDisabled = false;
    bool sizable = false;
    bool maximised = false;
    bool hasIcon = true;
};

struct FrameLayout {
    int width = 0, height = 0;  // the window's outer size
    int left = 0, top = 0, right = 0, bottom = 0;  // thickness of the frame on each side
    Box caption;   // the top band, window coordinates
    Box icon;      // empty when there is none
    Box title;     // where the title may be drawn
    Box buttons[kButtonCount];  // indexed by Button; empty when absent
    bool enabled[kButtonCount] = {};
    Box client() const { return {left, top, width - right, height - bottom}; }
};

FrameLayout LayoutFrame(const SkinMetrics& metrics, const FrameStyle& style, int width, int height);

// Hit-test codes as WM_NCHITTEST gives them, so the DLL can return them unchanged.
enum HitCode : int {
    kHitNowhere = 0, kHitClient = 1, kHitCaption = 2, kHitSystemMenu = 3, kHitMinimise = 8, kHitMaximise = 9,
    kHitLeft = 10, kHitRight = 11, kHitTop = 12, kHitTopLeft = 13, kHitTopRight = 14, kHitBottom = 15,
    kHitBottomLeft = 16, kHitBottomRight = 17, kHitBorder = 18, kHitClose = 20
};

// x, y in window coordinates.
int HitTest(const FrameLayout& layout, const FrameStyle& style, int x, int y);
Button ButtonForHit(int hitCode);

// Which entries of the window menu of a skinned (so not minimised) window can be chosen, as the
// system's caption leaves them: Restore only while maximised, Move only while not, Size only on a
// sizable frame that is not maximised, Minimise and Maximise where the style has their box (Maximise
// not while maximised).
struct WindowMenuEntries {
    bool restore = false, move = false, size = false, minimise = false, maximise = false;
    friend bool operator==(const WindowMenuEntries&, const WindowMenuEntries&) = default;
};
WindowMenuEntries EntriesFor(const FrameStyle& style);

// A press on a button arms it; the command runs only if the release comes over the same button.
struct ButtonPress {
    Button armed = Button::None;
    bool over = false;  // the pointer is over the armed button: it shows pressed
};
ButtonPress PressButton(Button button, const FrameLayout& layout);
ButtonPress MovePressed(ButtonPress press, Button under);
// The button whose command runs on release, or None.
Button ReleasePressed(ButtonPress press, Button under);

}  // namespace skin
