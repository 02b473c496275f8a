#pragma once
// Edge docking with auto-hide: the window is kept on the screen while dragged, snaps to full height at
// the left and right edges, and slides out to a thin strip when the mouse leaves it at an edge.
//
// The window procedure runs on the window's own thread, the monitor on a thread of its own. Every
// value they share is one 32-bit value written whole (an atomic); no lock is taken.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <optional>

#include "framework/component.h"

enum class DockingPhase : std::int32_t {
    Idle = 0,     // nothing pending: the value at start and after every slide
    Hovered = 1,  // the mouse is over the window, or left it while another window of ours is in front
    Left = 2,     // the mouse left the window while it or another program's window was in front
};

struct DockingValues {
    // The docked component: its window and its control (0: the window itself).
    std::atomic<HWND> dockedWindow{nullptr};
    std::atomic<std::int32_t> dockedControl{0};
    std::atomic<WNDPROC> previousWindowProc{nullptr};
    std::atomic<std::int32_t> hideMargin{0};  // pixels that stay on the screen while hidden
    std::atomic<std::int32_t> hideDelay{0};   // ms between a slide becoming due and the slide
    std::atomic<std::int32_t> slideStep{0};   // base pixels of one slide pass
    std::atomic<std::int32_t> minTrackWidth{0};
    std::atomic<std::int32_t> minTrackHeight{0};
    std::atomic<std::int32_t> taskbarHeight{0};
    std::atomic<std::int32_t> screenWidth{0};
    std::atomic<std::int32_t> screenHeight{0};
    std::atomic<std::int32_t> savedHeight{0};  // the height from before the window took the full height
    std::atomic<std::int32_t> mouseX{0};
    std::atomic<std::int32_t> mouseY{0};
    std::atomic<DockingPhase> state{DockingPhase::Idle};
    std::atomic<std::int32_t> delayStart{0};  // tick count when the pending slide's delay began; 0: none
    std::atomic<std::int32_t> slideBusy{0};
    // 1 while DockingWindowProc is installed on the docked window, so a repeated enable never
    // records it as its own previous procedure.
    std::atomic<std::int32_t> windowProcInstalled{0};
    // 1 while a monitor thread runs: there is never more than one.
    std::atomic<std::int32_t> monitorRunning{0};
};

static_assert(sizeof(HWND) == 4 && std::atomic<HWND>::is_always_lock_free, "a 32-bit program");
static_assert(std::atomic<std::int32_t>::is_always_lock_free);

extern DockingValues DockingState;

// The docked window's procedure: adjusts WM_MOVING and WM_GETMINMAXINFO, passes everything on.
LRESULT CALLBACK DockingWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The monitor thread's routine: a pass every 20 ms until the docked window's width reads 0.
void DockMonitor();
// Runs SlideWindow once the delay since the slide became due has passed.
void DelayedSlide();
// Slides the window in or out as the mouse says; returns the passes made (0: a slide already ran).
std::int32_t SlideWindow();
// Puts a docked window that is hidden at its edge back on the screen at once, whatever the mouse does
// (a second start of the tool asks for it); it stays there until the mouse has been over it and left.
void RevealDockedWindow();

// The decisions, as plain functions of values.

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

constexpr std::int32_t kTaskbarHeightWithoutTray = 30;

// The height of the taskbar's rectangle, when it could be read.
std::int32_t TaskbarHeightFrom(std::optional<RECT> taskbar);

struct MovingAdjustment {
    RECT rect{};
    // The window is at full height and leaves its edge: it takes savedHeight back, and the
    // rectangle's bottom becomes the height that then reads back. Not when no height was saved
    // (the window reached full height without a drag the monitor saw): it keeps the one it has.
    bool restoresSavedHeight = false;
};

MovingAdjustment AdjustMovingRectangle(const RECT& proposed, WindowPlace place, int screenWidth, int screenHeight,
                                       int taskbarHeight, int savedHeight);

// Both ends included.
bool MouseInside(WindowPlace place, POINT mouse);
bool AtEdge(WindowPlace place, int screenWidth);
bool IsHidden(WindowPlace place, int screenWidth, int hideMargin);

// otherOwnWindowInFront: the foreground window belongs to this process and is not the docked window.
DockingPhase StateAfterMonitorPass(DockingPhase state, bool mouseInside, bool otherOwnWindowInFront);
// During a slide the direction follows the mouse alone.
DockingPhase StateAfterSlidePass(DockingPhase state, bool mouseInside);

enum class MonitorAction { None, Slide, SaveHeight };

MonitorAction ChooseMonitorAction(DockingPhase state, WindowPlace place, int screenWidth, int hideMargin,
                                  int fullHeight, bool leftButtonDown);

// Wrap-safe: the tick count turns over after 49.7 days.
bool SlideIsDue(std::uint32_t now, std::uint32_t delayStart, std::int32_t hideDelay);

enum class SlideAxis { None, Left, Top };
enum class SlideStop { Below, AtOrBelow, Above, AtOrAbove };

struct SlideMove {
    SlideAxis axis = SlideAxis::None;  // None: the window is at no edge it could slide from
    std::int32_t target = 0;           // the value this pass writes
    std::int32_t limit = 0;            // written instead when the value read back passes it; the slide ends
    SlideStop stop = SlideStop::Below;
};

SlideMove NextSlideMove(DockingPhase state, WindowPlace place, int screenWidth, int hideMargin, int slideStep);
bool SlidePassesLimit(const SlideMove& move, std::int32_t readBack);
