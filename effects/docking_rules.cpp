/*
 * Works out docking from values passed in, keeping no state between calls. DockingAreaFrom builds
 * the area that the later rules measure against. The phase from StateAfterMonitorPass decides in
 * ChooseMonitorAction whether a slide starts; NextSlideMove then gives one pass of it and
 * SlidePassesLimit tells when it has gone far enough. Several functions test the same edges
 * separately, so a change to where a window docks or hides must be made in each of them.
 */
#include "effects/docking_rules.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int32_t kDefaultHideMargin = 2;
constexpr std::int32_t kDefaultHideDelayMs = 50;
constexpr std::int32_t kDefaultSlidePercent = 10;
constexpr std::int32_t kDefaultMinTrackWidth = 150;
constexpr std::int32_t kDefaultMinTrackHeight = 400;

}  // namespace

DockingSettings DockingSettingsFor(int width, std::optional<std::int32_t> hideMargin,
                                   std::optional<std::int32_t> hideDelay, std::optional<std::int32_t> slidePercent,
                                   std::optional<std::int32_t> minTrackWidth,
                                   std::optional<std::int32_t> minTrackHeight) {
    const auto positiveOr = [](std::optional<std::int32_t> given, std::int32_t fallback) {
        return given.value_or(0) > 0 ? *given : fallback;
    };
    // Unlike the other settings, a negative percent is not replaced by the default; with a
    // positive width it ends as a step of 1. Width 300 without a percent gives 300 * 10 / 100 =
    // 30, while width 5 gives 0, raised to 1 so that a slide still advances.
    const std::int32_t percent = slidePercent.value_or(0) != 0 ? *slidePercent : kDefaultSlidePercent;
    // In 64 bits: a large percent must not overflow; the quotient truncates toward zero.
    const auto step = static_cast<std::int32_t>(static_cast<std::int64_t>(width) * percent / 100);
    return {positiveOr(hideMargin, kDefaultHideMargin), positiveOr(hideDelay, kDefaultHideDelayMs),
            step > 0 ? step : 1, positiveOr(minTrackWidth, kDefaultMinTrackWidth),
            positiveOr(minTrackHeight, kDefaultMinTrackHeight)};
}

namespace {

// Right and bottom are exclusive, so rectangles that merely touch do not overlap: one ending at x
// = 1920 and one starting there share no pixel.
bool Overlaps(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// True when some monitor covers part of the one-pixel strip just outside a side of the monitor.
bool AnotherMonitorBeyond(const RECT& strip, std::span<const RECT> monitors) {
    for (const RECT& other : monitors)
        if (Overlaps(strip, other)) return true;
    return false;
}

// On Windows the work area leaves the taskbar out already; the taskbar's own rectangle also counts
// where the system's work area does not follow it. Only a taskbar along a whole side is one.
RECT WorkAreaLessTaskbar(const RECT& monitor, RECT work, const RECT& taskbar) {
    if (!Overlaps(monitor, taskbar)) return work;
    const RECT on{std::max(monitor.left, taskbar.left), std::max(monitor.top, taskbar.top),
                  std::min(monitor.right, taskbar.right), std::min(monitor.bottom, taskbar.bottom)};
    const bool wholeWidth = on.left == monitor.left && on.right == monitor.right;
    const bool wholeHeight = on.top == monitor.top && on.bottom == monitor.bottom;
    // Equal flags mean the taskbar spans neither direction or covers the whole monitor, so there
    // is no single side to cut. On a 1920 by 1080 monitor, a taskbar {0, 1040, 1920, 1080} is
    // whole in width only, and the work area's bottom becomes at most 1040.
    if (wholeWidth == wholeHeight) return work;
    if (wholeWidth && on.bottom == monitor.bottom) work.bottom = std::min(work.bottom, on.top);
    else if (wholeWidth && on.top == monitor.top) work.top = std::max(work.top, on.bottom);
    else if (wholeHeight && on.left == monitor.left) work.left = std::max(work.left, on.right);
    else if (wholeHeight && on.right == monitor.right) work.right = std::min(work.right, on.left);
    return work;
}

}  // namespace

int FullHeight(const DockingArea& area) { return area.work.bottom - area.work.top; }

DockingArea DockingAreaFrom(RECT monitor, RECT work, std::optional<RECT> taskbar, std::span<const RECT> monitors) {
    DockingArea area;
    area.work = taskbar ? WorkAreaLessTaskbar(monitor, work, *taskbar) : work;
    area.monitorBottom = monitor.bottom;
    const RECT& m = monitor;
    // The monitor's own entry in the list cannot close a side, because each strip lies just
    // outside its rectangle.
    area.openLeft = !AnotherMonitorBeyond({m.left - 1, m.top, m.left, m.bottom}, monitors);
    area.openTop = !AnotherMonitorBeyond({m.left, m.top - 1, m.right, m.top}, monitors);
    area.openRight = !AnotherMonitorBeyond({m.right, m.top, m.right + 1, m.bottom}, monitors);
    area.openBottom = !AnotherMonitorBeyond({m.left, m.bottom, m.right, m.bottom + 1}, monitors);
    return area;
}

MovingAdjustment AdjustMovingRectangle(const RECT& proposed, WindowPlace place, const DockingArea& area,
                                       int savedHeight) {
    const RECT& work = area.work;
    const int fullHeight = FullHeight(area);
    const int w = place.width, h = place.height;
    RECT r = proposed;
    // The left and right edges come before every other rule and stretch the window to full height.
    // With a work area from 0 to 1040 in height and its left at 0, a window 400 wide proposed at
    // left -5 becomes {0, 0, 400, 1040}.
    if (area.openLeft && r.left <= work.left) return {{work.left, work.top, work.left + w, work.top + fullHeight}};
    if (area.openRight && r.right >= work.right)
        return {{work.right - w, work.top, work.right, work.top + fullHeight}};
    if (h != fullHeight) {
        if (area.openTop && r.top < work.top) {
            r.top = work.top;
            r.bottom = work.top + h;
        } else if (area.openBottom && r.bottom > area.monitorBottom) {
            r.top = area.monitorBottom - h;
            r.bottom = area.monitorBottom;
        }
        return {r};
    }
    // Here the proposed rectangle is already off the open side edges, so a place still exactly on
    // one means the window is just leaving it. A full-height window elsewhere keeps the proposed
    // rectangle.
    if ((area.openLeft && place.left == work.left) || (area.openRight && place.left == work.right - w)) {
        r.top = work.top;
        // With no height saved (the window took the full height by other means) it keeps the one it has.
        r.bottom = work.top + (savedHeight > 0 ? savedHeight : h);
        return {r, savedHeight > 0};
    }
    return {r};
}

bool MouseInside(WindowPlace place, POINT mouse) {
    return place.left <= mouse.x && mouse.x <= place.left + place.width && place.top <= mouse.y &&
           mouse.y <= place.top + place.height;
}

bool AtEdge(WindowPlace place, const DockingArea& area) {
    const RECT& work = area.work;
    // The comparisons are exact, so a window one pixel past an edge is not at it. The bottom is
    // not tested: docking uses the other three sides.
    return (area.openLeft && place.left == work.left) || (area.openTop && place.top == work.top) ||
           (area.openRight && place.left + place.width == work.right);
}

bool IsHidden(WindowPlace place, const DockingArea& area, int hideMargin) {
    const RECT& work = area.work;
    // Hidden means exactly hideMargin pixels remain inside the work area, matching the limits
    // NextSlideMove gives for sliding out. With work.left 0, width 300 and margin 2, that is left
    // = -298.
    return (area.openLeft && place.left + place.width == work.left + hideMargin) ||
           (area.openRight && work.right - place.left == hideMargin) ||
           (area.openTop && place.top + place.height == work.top + hideMargin);
}

DockingPhase StateAfterMonitorPass(DockingPhase state, bool mouseInside, bool otherOwnWindowInFront) {
    if (mouseInside) return DockingPhase::Hovered;
    // Idle stays Idle here: the mouse must have been seen inside before its absence counts as
    // leaving.
    if (state == DockingPhase::Hovered && !otherOwnWindowInFront) return DockingPhase::Left;
    return state;
}

DockingPhase StateAfterSlidePass(DockingPhase state, bool mouseInside) {
    if (mouseInside) return DockingPhase::Hovered;
    return state == DockingPhase::Hovered ? DockingPhase::Left : state;
}

bool KeepsHeightToGiveBack(WindowPlace place, const DockingArea& area, int hideMargin) {
    return !IsHidden(place, area, hideMargin) && place.height != FullHeight(area);
}

MonitorAction ChooseMonitorAction(DockingPhase state, WindowPlace place, const DockingArea& area, int hideMargin,
                                  bool leftButtonDown) {
    const bool hidden = IsHidden(place, area, hideMargin);
    // The hidden test is needed besides AtEdge: a full-height window hidden at the left still has
    // its top at work.top, so it counts as at the top edge and would be slid again.
    if (state == DockingPhase::Left) return AtEdge(place, area) && !hidden ? MonitorAction::Slide : MonitorAction::None;
    if (state != DockingPhase::Hovered) return MonitorAction::None;
    if (hidden) return MonitorAction::Slide;
    return leftButtonDown && KeepsHeightToGiveBack(place, area, hideMargin) ? MonitorAction::SaveHeight
                                                                             : MonitorAction::None;
}

bool SlideIsDue(std::uint32_t now, std::uint32_t delayStart, std::int32_t hideDelay) {
    // The delay must be exceeded, not just reached. With delayStart 0xFFFFFFF0 and now 0x30 the
    // unsigned difference is 64, which is due for a delay of 50. Raising a negative delay to 0
    // keeps the cast from turning it into a huge one.
    return now - delayStart > static_cast<std::uint32_t>(std::max(hideDelay, 0));
}

SlideMove NextSlideMove(DockingPhase state, WindowPlace place, const DockingArea& area, int hideMargin,
                        int slideStep) {
    const int l = place.left, t = place.top, w = place.width, h = place.height;
    const int m = hideMargin, s = slideStep;
    const RECT& work = area.work;
    // Left slides out and Hovered slides back in. The sides are tested before the top, so a
    // full-height window, whose top also touches work.top, moves sideways. From left 0 with width
    // 300, margin 2 and step 30, each pass moves 31 pixels: the ninth targets -279, the tenth
    // -310, which is below the limit of -298.
    if (state == DockingPhase::Left) {
        if (area.openLeft && l <= work.left) return {SlideAxis::Left, l - 1 - s, work.left + m - w, SlideStop::Below};
        if (area.openRight && l >= work.right - w)
            return {SlideAxis::Left, l + s + 1, work.right - m, SlideStop::Above};
        if (area.openTop && t <= work.top) return {SlideAxis::Top, t - 3 - s, work.top + m - h, SlideStop::AtOrBelow};
    } else if (state == DockingPhase::Hovered) {
        if (area.openLeft && l <= work.left) return {SlideAxis::Left, l + s + 1, work.left, SlideStop::AtOrAbove};
        if (area.openRight && l + w >= work.right)
            return {SlideAxis::Left, l - 1 - s, work.right - w, SlideStop::AtOrBelow};
        if (area.openTop && t <= work.top) {
            // A window of no width has no height-to-width ratio: it then moves by the step alone.
            const double ratio = w != 0 ? static_cast<double>(h) / w : 0.0;
            // A taller shape comes down faster. Height 450, width 300 and step 30 at top -448 give
            // -448 + 1.5 + 30 = -416.5, truncated toward zero to -416.
            return {SlideAxis::Top, static_cast<std::int32_t>(std::trunc(t + ratio + s)), work.top,
                    SlideStop::AtOrAbove};
        }
    }
    return {};
}

// The strict stops do not end a slide that lands exactly on its limit; with a positive step, the
// next pass goes beyond it and ends there.
bool SlidePassesLimit(const SlideMove& move, std::int32_t readBack) {
    switch (move.stop) {
    case SlideStop::Below: return readBack < move.limit;
    case SlideStop::AtOrBelow: return readBack <= move.limit;
    case SlideStop::Above: return readBack > move.limit;
    case SlideStop::AtOrAbove: return readBack >= move.limit;
    }
    return false;
}
