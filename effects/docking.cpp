#include "effects/docking.h"

#include "effects/docking_area.h"
#include "effects/effects.h"
#include "framework/runtime.h"
#include "framework/subclass.h"
#include "util/pumping_delay.h"
#include "util/window_helpers.h"

DockingValues DockingState;

namespace {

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

bool ForegroundIsOwnProcess() {
    return GetWindowProcessId(GetForegroundWindow()) == static_cast<std::int32_t>(GetCurrentProcessId());
}

bool OtherOwnWindowInFront(framework::Component docked) {
    HWND front = GetForegroundWindow();
    return front != framework::ComponentHandle(docked) && ForegroundIsOwnProcess();
}

DockingArea AreaOfDockedWindow() { return DockingAreaOfWindow(framework::ComponentHandle(DockedComponent())); }

// A maximised window fills its work area, and so sits at an edge, and a minimised one is where the
// system keeps it: neither is slid until it is restored.
bool PlacedBySystem(framework::Component docked) {
    HWND window = framework::ComponentHandle(docked);
    return IsZoomed(window) || IsIconic(window);
}

bool SameSize(const RECT& a, const RECT& b) {
    return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

// The rectangle is fitted to the monitor it is most on, so a window can be dragged over to another.
void OnDockedMoving(RECT& proposed) {
    const framework::Component docked = DockedComponent();
    const MovingAdjustment adjustment =
        AdjustMovingRectangle(proposed, ReadPlace(docked), DockingAreaOfRect(proposed), DockingState.savedHeight);
    const RECT asProposed = proposed;
    proposed = adjustment.rect;
    if (adjustment.restoresSavedHeight) {
        framework::SetHeight(docked, DockingState.savedHeight);
        proposed.bottom = proposed.top + framework::GetHeight(docked);
    }
    DockingState.moveSizeLoop.sizeToApply.reset();
    if (DockingState.moveSizeLoop.running && !SameSize(proposed, asProposed))
        DockingState.moveSizeLoop.sizeToApply = proposed;
}

// Whichever thread sees the button, the height to give back is there once a drag begins.
void OnDockedEnterSizeMove() {
    DockingState.moveSizeLoop = {true, std::nullopt};
    const WindowPlace place = ReadPlace(DockedComponent());
    if (KeepsHeightToGiveBack(place, AreaOfDockedWindow(), DockingState.hideMargin))
        DockingState.savedHeight = place.height;
}

// The loop's own move to the rectangle WM_MOVING chose carries that rectangle's size as well.
void OnDockedPositionChanging(WINDOWPOS& position) {
    DockingValues::MoveSizeLoop& loop = DockingState.moveSizeLoop;
    if (!loop.running || !loop.sizeToApply || (position.flags & SWP_NOMOVE)) return;
    const RECT chosen = *loop.sizeToApply;
    if (position.x != chosen.left || position.y != chosen.top) return;
    position.flags &= ~SWP_NOSIZE;
    position.cx = chosen.right - chosen.left;
    position.cy = chosen.bottom - chosen.top;
    loop.sizeToApply.reset();
}

void OnDockedMinMaxInfo(HWND window, MINMAXINFO& info) {
    info.ptMinTrackSize = {DockingState.minTrackWidth, DockingState.minTrackHeight};
    const RECT work = DockingAreaOfWindow(window).work;
    info.ptMaxTrackSize = {work.right - work.left, work.bottom - work.top};
}

void RunMonitorPass() {
    const POINT mouse = ReadMouse();
    PumpingDelay(kMonitorPassMs);

    const framework::Component docked = DockedComponent();
    const WindowPlace place = ReadPlace(docked);
    const DockingPhase state =
        StateAfterMonitorPass(DockingState.state, MouseInside(place, mouse), OtherOwnWindowInFront(docked));
    DockingState.state = state;
    // With nothing pending no action is due anywhere, so the area (several system calls) is read only
    // when one may be: the panel sits hidden and idle while the player games.
    if (state == DockingPhase::Idle || PlacedBySystem(docked)) return;
    switch (ChooseMonitorAction(state, place, AreaOfDockedWindow(), DockingState.hideMargin,
                                QueryKeyState(kLeftMouseButton))) {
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
    WriteAxis(docked, move.axis, move.target);
    if (!SlidePassesLimit(move, ReadAxis(docked, move.axis))) return false;
    WriteAxis(docked, move.axis, move.limit);
    return true;
}

// Taken off wherever it sits: procedures put on after it keep theirs.
void RestoreWindowProc(HWND window) {
    framework::RemoveSubclass(window, DockingWindowProc);
    DockingState.windowProcInstalled = 0;
}

void InstallWindowProc(HWND window) {
    framework::Subclass(window, DockingWindowProc);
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
    if (!framework::SubclassIsOn(hwnd, DockingWindowProc))
        return framework::CallBeneath(DockingWindowProc, hwnd, message, wParam, lParam);
    switch (message) {
    case WM_MOVING:
        if (lParam) OnDockedMoving(*reinterpret_cast<RECT*>(lParam));
        break;
    case WM_GETMINMAXINFO:
        if (lParam) OnDockedMinMaxInfo(hwnd, *reinterpret_cast<MINMAXINFO*>(lParam));
        break;
    case WM_ENTERSIZEMOVE: OnDockedEnterSizeMove(); break;
    case WM_EXITSIZEMOVE: DockingState.moveSizeLoop = {}; break;
    case WM_WINDOWPOSCHANGING:
        if (lParam) OnDockedPositionChanging(*reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    }
    return framework::CallBeneath(DockingWindowProc, hwnd, message, wParam, lParam);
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
    // One slide, one edge: the area is read once, so it cannot change under a window on its way out.
    const DockingArea area = AreaOfDockedWindow();
    std::int32_t passes = 0;
    for (;;) {
        const framework::Component docked = DockedComponent();
        const POINT mouse = ReadMouse();
        const WindowPlace place = ReadPlace(docked);
        DockingState.state = StateAfterSlidePass(DockingState.state, MouseInside(place, mouse));
        const SlideMove move =
            NextSlideMove(DockingState.state, place, area, DockingState.hideMargin, DockingState.slideStep);
        ++passes;
        // At no edge (dragged away, say) there is nothing to slide: the monitor takes over again.
        if (move.axis == SlideAxis::None || PlacedBySystem(docked) || ApplySlideMove(docked, move)) break;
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
    const DockingArea area = AreaOfDockedWindow();
    if (IsHidden(place, area, DockingState.hideMargin)) {
        const SlideMove out =
            NextSlideMove(DockingPhase::Hovered, place, area, DockingState.hideMargin, DockingState.slideStep);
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
