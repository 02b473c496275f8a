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
    const std::int32_t percent = slidePercent.value_or(0) != 0 ? *slidePercent : kDefaultSlidePercent;
    // In 64 bits: a large percent must not overflow; the quotient truncates toward zero.
    const auto step = static_cast<std::int32_t>(static_cast<std::int64_t>(width) * percent / 100);
    return {positiveOr(hideMargin, kDefaultHideMargin), positiveOr(hideDelay, kDefaultHideDelayMs),
            step > 0 ? step : 1, positiveOr(minTrackWidth, kDefaultMinTrackWidth),
            positiveOr(minTrackHeight, kDefaultMinTrackHeight)};
}

std::int32_t TaskbarHeightFrom(std::optional<RECT> taskbar) {
    return taskbar ? taskbar->bottom - taskbar->top : kTaskbarHeightWithoutTray;
}

MovingAdjustment AdjustMovingRectangle(const RECT& proposed, WindowPlace place, int screenWidth, int screenHeight,
                                       int taskbarHeight, int savedHeight) {
    const int fullHeight = screenHeight - taskbarHeight;
    const int w = place.width, h = place.height;
    RECT r = proposed;
    if (r.left <= 0) return {{0, 0, w, fullHeight}};
    if (r.right >= screenWidth) return {{screenWidth - w, 0, screenWidth, fullHeight}};
    if (h != fullHeight) {
        if (r.top < 0) {
            r.top = 0;
            r.bottom = h;
        } else if (r.bottom > screenHeight) {
            r.top = screenHeight - h;
            r.bottom = screenHeight;
        }
        return {r};
    }
    if (place.left == 0 || place.left == screenWidth - w) {
        r.top = 0;
        // With no height saved (the window took the full height by other means) it keeps the one it has.
        r.bottom = savedHeight > 0 ? savedHeight : h;
        return {r, savedHeight > 0};
    }
    return {r};
}

bool MouseInside(WindowPlace place, POINT mouse) {
    return place.left <= mouse.x && mouse.x <= place.left + place.width && place.top <= mouse.y &&
           mouse.y <= place.top + place.height;
}

bool AtEdge(WindowPlace place, int screenWidth) {
    return place.left == 0 || place.top == 0 || place.left + place.width == screenWidth;
}

bool IsHidden(WindowPlace place, int screenWidth, int hideMargin) {
    return place.left + place.width == hideMargin || screenWidth - place.left == hideMargin ||
           place.top + place.height == hideMargin;
}

DockingPhase StateAfterMonitorPass(DockingPhase state, bool mouseInside, bool otherOwnWindowInFront) {
    if (mouseInside) return DockingPhase::Hovered;
    if (state == DockingPhase::Hovered && !otherOwnWindowInFront) return DockingPhase::Left;
    return state;
}

DockingPhase StateAfterSlidePass(DockingPhase state, bool mouseInside) {
    if (mouseInside) return DockingPhase::Hovered;
    return state == DockingPhase::Hovered ? DockingPhase::Left : state;
}

bool KeepsHeightToGiveBack(WindowPlace place, int screenWidth, int hideMargin, int fullHeight) {
    return !IsHidden(place, screenWidth, hideMargin) && place.height != fullHeight;
}

MonitorAction ChooseMonitorAction(DockingPhase state, WindowPlace place, int screenWidth, int hideMargin,
                                  int fullHeight, bool leftButtonDown) {
    const bool hidden = IsHidden(place, screenWidth, hideMargin);
    if (state == DockingPhase::Left)
        return AtEdge(place, screenWidth) && !hidden ? MonitorAction::Slide : MonitorAction::None;
    if (state != DockingPhase::Hovered) return MonitorAction::None;
    if (hidden) return MonitorAction::Slide;
    return leftButtonDown && KeepsHeightToGiveBack(place, screenWidth, hideMargin, fullHeight)
               ? MonitorAction::SaveHeight
               : MonitorAction::None;
}

bool SlideIsDue(std::uint32_t now, std::uint32_t delayStart, std::int32_t hideDelay) {
    return now - delayStart > static_cast<std::uint32_t>(std::max(hideDelay, 0));
}

SlideMove NextSlideMove(DockingPhase state, WindowPlace place, int screenWidth, int hideMargin, int slideStep) {
    const int l = place.left, t = place.top, w = place.width, h = place.height;
    const int m = hideMargin, s = slideStep;
    if (state == DockingPhase::Left) {
        if (l <= 0) return {SlideAxis::Left, l - 1 - s, m - w, SlideStop::Below};
        if (l >= screenWidth - w) return {SlideAxis::Left, l + s + 1, screenWidth - m, SlideStop::Above};
        if (t <= 0) return {SlideAxis::Top, t - 3 - s, m - h, SlideStop::AtOrBelow};
    } else if (state == DockingPhase::Hovered) {
        if (l <= 0) return {SlideAxis::Left, l + s + 1, 0, SlideStop::AtOrAbove};
        if (l + w >= screenWidth) return {SlideAxis::Left, l - 1 - s, screenWidth - w, SlideStop::AtOrBelow};
        if (t <= 0) {
            // A window of no width has no height-to-width ratio: it then moves by the step alone.
            const double ratio = w != 0 ? static_cast<double>(h) / w : 0.0;
            return {SlideAxis::Top, static_cast<std::int32_t>(std::trunc(t + ratio + s)), 0, SlideStop::AtOrAbove};
        }
    }
    return {};
}

bool SlidePassesLimit(const SlideMove& move, std::int32_t readBack) {
    switch (move.stop) {
    case SlideStop::Below: return readBack < move.limit;
    case SlideStop::AtOrBelow: return readBack <= move.limit;
    case SlideStop::Above: return readBack > move.limit;
    case SlideStop::AtOrAbove: return readBack >= move.limit;
    }
    return false;
}
