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

#include "effects/docking_rules.h"
#include "framework/component.h"

struct DockingValues {
    // The docked component: its window and its control (0: the window itself).
    std::atomic<HWND> dockedWindow{nullptr};
    std::atomic<std::int32_t> dockedControl{0};
    std::atomic<std::int32_t> hideMargin{0};  // pixels that stay on the screen while hidden
    std::atomic<std::int32_t> hideDelay{0};   // ms between a slide becoming due and the slide
    std::atomic<std::int32_t> slideStep{0};   // base pixels of one slide pass
    std::atomic<std::int32_t> minTrackWidth{0};
    std::atomic<std::int32_t> minTrackHeight{0};
    std::atomic<std::int32_t> taskbarHeight{0};
    std::atomic<std::int32_t> screenWidth{0};
    std::atomic<std::int32_t> screenHeight{0};
    // The height from before the window took the full height: kept by the monitor while the left
    // button is down over the window, and by the window's thread when a move-size loop starts.
    std::atomic<std::int32_t> savedHeight{0};
    std::atomic<std::int32_t> mouseX{0};
    std::atomic<std::int32_t> mouseY{0};
    std::atomic<DockingPhase> state{DockingPhase::Idle};
    std::atomic<std::int32_t> delayStart{0};  // tick count when the pending slide's delay began; 0: none
    std::atomic<std::int32_t> slideBusy{0};
    // 1 while DockingWindowProc is on the docked window (framework/subclass.h keeps the procedure
    // beneath it).
    std::atomic<std::int32_t> windowProcInstalled{0};
    // 1 while a monitor thread runs: there is never more than one.
    std::atomic<std::int32_t> monitorRunning{0};
    // The window's own thread only. A move loop may drop the size that WM_MOVING writes (Wine's moves
    // with SWP_NOSIZE), so a size WM_MOVING chose is applied when the loop moves the window there.
    struct MoveSizeLoop {
        bool running = false;          // between WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE
        std::optional<RECT> sizeToApply;  // the rectangle WM_MOVING gave a size of its own choosing
    } moveSizeLoop;
};

static_assert(sizeof(HWND) == 4 && std::atomic<HWND>::is_always_lock_free, "a 32-bit program");
static_assert(std::atomic<std::int32_t>::is_always_lock_free);

extern DockingValues DockingState;

// The docked window's procedure: adjusts WM_MOVING and WM_GETMINMAXINFO, keeps the height to give back
// when a move-size loop starts and applies the size WM_MOVING chose; passes everything on.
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
