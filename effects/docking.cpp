#include "effects/docking.h"

#include <algorithm>
#include <cmath>

#include "effects/effects.h"
#include "framework/runtime.h"
#include "util/pumping_delay.h"
#include "util/window_helpers.h"

DockingValues DockingState;

namespace {

constexpr std::int32_t kDefaultHideMargin = 2;
constexpr std::int32_t kDefaultHideDelayMs = 50;
constexpr std::int32_t kDefaultSlidePercent = 10;
constexpr std::int32_t kDefaultMinTrackWidth = 150;
constexpr std::int32_t kDefaultMinTrackHeight = 400;
constexpr std::int32_t kMonitorPassMs = 20;
constexpr std::int32_t kSlidePassesPerWait = 3;
constexpr std::int32_t kSlideWaitMs = 5;
constexpr int kLeftMouseButton = 1;

framework::Component DockedComponent() {
    return {DockingState.dockedWindow.load(), DockingState.dockedControl.load()};
}

WindowPlace ReadPlace(framework::Component component) {
    return {framework::GetLeft(component), framework::GetTop(component), framework::GetWidth(component),
            framework::GetHeight(component)};
}

POINT ReadMouse() {
    POINT mouse{};
    GetCursorPos(&mouse);
    DockingState.mouseX = mouse.x;
    DockingState.mouseY = mouse.y;
    return mouse;
}

int FullHeight() { return DockingState.screenHeight - DockingState.taskbarHeight; }

bool ForegroundIsOwnProcess() {
    return GetWindowProcessId(GetForegroundWindow()) == static_cast<std::int32_t>(GetCurrentProcessId());
}

bool OtherOwnWindowInFront(framework::Component docked) {
    HWND front = GetForegroundWindow();
    return front != framework::ComponentHandle(docked) && ForegroundIsOwnProcess();
}

std::int32_t TaskbarHeight() {
    RECT tray;
    HWND taskbar = FindWindowA("Shell_TrayWnd", nullptr);
    return TaskbarHeightFrom(taskbar && GetWindowRect(taskbar, &tray) ? std::optional<RECT>(tray) : std::nullopt);
}

void OnDockedMoving(RECT& proposed) {
    DockingState.taskbarHeight = TaskbarHeight();
    const framework::Component docked = DockedComponent();
    const MovingAdjustment adjustment = AdjustMovingRectangle(proposed, ReadPlace(docked), DockingState.screenWidth,
                                                              DockingState.screenHeight, DockingState.taskbarHeight,
                                                              DockingState.savedHeight);
    proposed = adjustment.rect;
    if (adjustment.restoresSavedHeight) {
        framework::SetHeight(docked, DockingState.savedHeight);
        proposed.bottom = framework::GetHeight(docked);
    }
}

void OnDockedMinMaxInfo(MINMAXINFO& info) {
    info.ptMinTrackSize = {DockingState.minTrackWidth, DockingState.minTrackHeight};
    info.ptMaxTrackSize = {DockingState.screenWidth, DockingState.screenHeight - DockingState.taskbarHeight};
}

void RunMonitorPass() {
    DockingState.screenHeight = GetSystemMetrics(SM_CYSCREEN);
    DockingState.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const POINT mouse = ReadMouse();
    PumpingDelay(kMonitorPassMs);

    const framework::Component docked = DockedComponent();
    const WindowPlace place = ReadPlace(docked);
    DockingState.state =
        StateAfterMonitorPass(DockingState.state, MouseInside(place, mouse), OtherOwnWindowInFront(docked));
    switch (ChooseMonitorAction(DockingState.state, place, DockingState.screenWidth, DockingState.hideMargin,
                                FullHeight(), QueryKeyState(kLeftMouseButton))) {
    case MonitorAction::Slide: DelayedSlide(); break;
    case MonitorAction::SaveHeight: DockingState.savedHeight = place.height; break;
    case MonitorAction::None: break;
    }
}

// Ends the monitor once the docked window is gone. An enable that stored a new window just before the
// flag fell saw a monitor running and started none, so the window is looked at once more.
bool MonitorGoesOn() {
    if (framework::GetWidth(DockedComponent()) > 0) return true;
    DockingState.monitorRunning = 0;
    return framework::GetWidth(DockedComponent()) > 0 && DockingState.monitorRunning.exchange(1) == 0;
}

DWORD WINAPI DockMonitorThread(void*) {
    DockMonitor();
    return 0;
}

void StartMonitorUnlessRunning() {
    if (DockingState.monitorRunning.exchange(1) != 0) return;
    if (StartThread(DockMonitorThread) == 0) DockingState.monitorRunning = 0;
}

void WriteAxis(framework::Component component, SlideAxis axis, std::int32_t value) {
    if (axis == SlideAxis::Left) framework::SetLeft(component, value);
    if (axis == SlideAxis::Top) framework::SetTop(component, value);
}

std::int32_t ReadAxis(framework::Component component, SlideAxis axis) {
    return axis == SlideAxis::Left ? framework::GetLeft(component) : framework::GetTop(component);
}

// Writes the pass's value; true when the value read back has passed the limit and the slide ends there.
bool ApplySlideMove(framework::Component docked, const SlideMove& move) {
    if (move.axis == SlideAxis::None) return false;
    WriteAxis(docked, move.axis, move.target);
    if (!SlidePassesLimit(move, ReadAxis(docked, move.axis))) return false;
    WriteAxis(docked, move.axis, move.limit);
    return true;
}

void RestoreWindowProc(HWND window) {
    SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG>(DockingState.previousWindowProc.load()));
    DockingState.windowProcInstalled = 0;
}

void InstallWindowProc(HWND window) {
    const auto before = reinterpret_cast<WNDPROC>(
        SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG>(&DockingWindowProc)));
    if (before != &DockingWindowProc) DockingState.previousWindowProc = before;
    DockingState.windowProcInstalled = 1;
}

std::int32_t DisableEdgeDocking() {
    const framework::Component docked = DockedComponent();
    if (!framework::ComponentExists(docked)) return 0;
    if (DockingState.windowProcInstalled) RestoreWindowProc(framework::ComponentHandle(docked));
    return 1;
}

}  // namespace

LRESULT CALLBACK DockingWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOVING:
        if (lParam) OnDockedMoving(*reinterpret_cast<RECT*>(lParam));
        break;
    case WM_GETMINMAXINFO:
        if (lParam) OnDockedMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam));
        break;
    }
    return CallWindowProcA(DockingState.previousWindowProc.load(), hwnd, message, wParam, lParam);
}

void DockMonitor() {
    do RunMonitorPass();
    while (MonitorGoesOn());
}

void DelayedSlide() {
    if (DockingState.delayStart == 0) DockingState.delayStart = static_cast<std::int32_t>(GetTickCount());
    if (!SlideIsDue(GetTickCount(), static_cast<std::uint32_t>(DockingState.delayStart.load()), DockingState.hideDelay))
        return;
    SlideWindow();
    DockingState.delayStart = 0;
    DockingState.state = DockingPhase::Idle;
    // Only while one of our windows is in front: activating after a slide with the game in front
    // would take its keyboard focus, and the next W would reach the tool.
    if (ForegroundIsOwnProcess()) framework::ActivateWindow(DockedComponent());
}

std::int32_t SlideWindow() {
    if (DockingState.slideBusy.exchange(1) != 0) return 0;
    std::int32_t passes = 0;
    for (;;) {
        const framework::Component docked = DockedComponent();
        const POINT mouse = ReadMouse();
        const WindowPlace place = ReadPlace(docked);
        DockingState.state = StateAfterSlidePass(DockingState.state, MouseInside(place, mouse));
        const SlideMove move = NextSlideMove(DockingState.state, place, DockingState.screenWidth,
                                             DockingState.hideMargin, DockingState.slideStep);
        ++passes;
        if (ApplySlideMove(docked, move)) break;
        if (passes % kSlidePassesPerWait == 0) PumpingDelay(kSlideWaitMs);
        framework::HandlePendingMessages();
    }
    DockingState.slideBusy = 0;
    return passes;
}

void RevealDockedWindow() {
    const framework::Component docked = DockedComponent();
    if (!framework::ComponentExists(docked) || DockingState.slideBusy.exchange(1) != 0) return;
    const WindowPlace place = ReadPlace(docked);
    if (IsHidden(place, DockingState.screenWidth, DockingState.hideMargin)) {
        const SlideMove out = NextSlideMove(DockingPhase::Hovered, place, DockingState.screenWidth,
                                            DockingState.hideMargin, DockingState.slideStep);
        WriteAxis(docked, out.axis, out.limit);
    }
    DockingState.delayStart = 0;
    DockingState.state = DockingPhase::Idle;
    DockingState.slideBusy = 0;
}

// Enabling again keeps the one monitor and the first previous procedure. Enabling another window
// first gives the old one its own procedure back: one previous procedure cannot serve two windows.
std::int32_t 特效类::EnableEdgeDocking(framework::Component component, std::int32_t enable, OptionalInt hideMargin,
                                       OptionalInt hideDelay, OptionalInt slidePercent, OptionalInt minTrackWidth,
                                       OptionalInt minTrackHeight) {
    if (enable == 0) return DisableEdgeDocking();
    if (!framework::ComponentExists(component)) return 0;

    const framework::Component before = DockedComponent();
    const bool installedHere = DockingState.windowProcInstalled && before == component;
    if (DockingState.windowProcInstalled && !installedHere && framework::ComponentExists(before))
        RestoreWindowProc(framework::ComponentHandle(before));

    DockingState.dockedWindow = component.window;
    DockingState.dockedControl = component.control;
    const DockingSettings settings = DockingSettingsFor(framework::GetWidth(component), hideMargin, hideDelay,
                                                        slidePercent, minTrackWidth, minTrackHeight);
    DockingState.hideMargin = settings.hideMargin;
    DockingState.hideDelay = settings.hideDelay;
    DockingState.slideStep = settings.slideStep;
    DockingState.minTrackWidth = settings.minTrackWidth;
    DockingState.minTrackHeight = settings.minTrackHeight;

    if (!installedHere) InstallWindowProc(framework::ComponentHandle(component));
    StartMonitorUnlessRunning();
    return 1;
}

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

MonitorAction ChooseMonitorAction(DockingPhase state, WindowPlace place, int screenWidth, int hideMargin,
                                  int fullHeight, bool leftButtonDown) {
    const bool hidden = IsHidden(place, screenWidth, hideMargin);
    if (state == DockingPhase::Left)
        return AtEdge(place, screenWidth) && !hidden ? MonitorAction::Slide : MonitorAction::None;
    if (state != DockingPhase::Hovered) return MonitorAction::None;
    if (hidden) return MonitorAction::Slide;
    return leftButtonDown && place.height != fullHeight ? MonitorAction::SaveHeight : MonitorAction::None;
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
