#pragma once
// The decisions of edge docking as plain functions of values: where a dragged window goes, when the
// mouse is over it, which slide runs and how far one pass of it moves. No window and no thread here,
// so a table test reaches every rule.

#include <cstdint>
#include <optional>
#include <span>

#include "util/win_values.h"

enum class DockingPhase : std::int32_t {
    Idle = 0,     // nothing pending: the value at start and after every slide
    Hovered = 1,  // the mouse is over the window, or left it while another window of ours is in front
    Left = 2,     // the mouse left the window while it or another program's window was in front
};

struct WindowPlace {
    int left = 0, top = 0, width = 0, height = 0;
};

struct DockingSettings {
    std::int32_t hideMargin = 0, hideDelay = 0, slideStep = 0, minTrackWidth = 0, minTrackHeight = 0;
};

// The settings of an enable for a window of the given width; an argument of 0 and an omitted one
// are alike.
DockingSettings DockingSettingsFor(int width, std::optional<std::int32_t> hideMargin,
                                   std::optional<std::int32_t> hideDelay, std::optional<std::int32_t> slidePercent,
                                   std::optional<std::int32_t> minTrackWidth,
                                   std::optional<std::int32_t> minTrackHeight);

// Where a window docks: the work area of the monitor it is on (the monitor less its taskbar), that
// monitor's own bottom, which bounds a window dragged down (it may cover a bottom taskbar), and which
// sides of the monitor are edges of the desktop. A side that another monitor lies beyond neither
// docks nor holds a dragged window back, so the window can go over to that monitor.
struct DockingArea {
    RECT work{};
    int monitorBottom = 0;
    bool openLeft = true, openTop = true, openRight = true, openBottom = true;
};

// The height a window takes at the left and right edges.
int FullHeight(const DockingArea& area);

// The area of a monitor from its rectangle, the work area the system gives for it, the taskbar's
// rectangle when one was found, and every monitor's rectangle. A taskbar that lies along a whole
// side of the monitor is kept out of the work area even where the system's work area takes it in.
DockingArea DockingAreaFrom(RECT monitor, RECT work, std::optional<RECT> taskbar, std::span<const RECT> monitors);

struct MovingAdjustment {
    RECT rect{};
    // The window is at full height and leaves its edge with a height saved: it takes savedHeight
    // back, and the rectangle's bottom becomes the height that then reads back.
    bool restoresSavedHeight = false;
};

MovingAdjustment AdjustMovingRectangle(const RECT& proposed, WindowPlace place, const DockingArea& area,
                                       int savedHeight);

// Both ends included.
bool MouseInside(WindowPlace place, POINT mouse);
bool AtEdge(WindowPlace place, const DockingArea& area);
bool IsHidden(WindowPlace place, const DockingArea& area, int hideMargin);
// A height to give back when the window leaves full height: one it has while shown and not stretched.
bool KeepsHeightToGiveBack(WindowPlace place, const DockingArea& area, int hideMargin);

// otherOwnWindowInFront: the foreground window belongs to this process and is not the docked window.
DockingPhase StateAfterMonitorPass(DockingPhase state, bool mouseInside, bool otherOwnWindowInFront);
// During a slide the direction follows the mouse alone.
DockingPhase StateAfterSlidePass(DockingPhase state, bool mouseInside);

enum class MonitorAction { None, Slide, SaveHeight };

MonitorAction ChooseMonitorAction(DockingPhase state, WindowPlace place, const DockingArea& area, int hideMargin,
                                  bool leftButtonDown);

// Wrap-safe: the tick count turns over after 49.7 days.
bool SlideIsDue(std::uint32_t now, std::uint32_t delayStart, std::int32_t hideDelay);

enum class SlideAxis { None, Left, Top };
enum class SlideStop { Below, AtOrBelow, Above, AtOrAbove };

struct SlideMove {
    SlideAxis axis = SlideAxis::None;  // None: the window is at no edge it could slide from; the slide ends
    std::int32_t target = 0;           // the value this pass writes
    std::int32_t limit = 0;            // written instead when the value read back passes it; the slide ends
    SlideStop stop = SlideStop::Below;
};

SlideMove NextSlideMove(DockingPhase state, WindowPlace place, const DockingArea& area, int hideMargin,
                        int slideStep);
bool SlidePassesLimit(const SlideMove& move, std::int32_t readBack);
