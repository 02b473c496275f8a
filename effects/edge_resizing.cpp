#include "effects/edge_resizing.h"

#include <algorithm>
#include <utility>

#include "effects/effects.h"
#include "events/intercept.h"
#include "framework/subclass.h"

ResizingState resizingState;

namespace {

事件拦截类* interceptor = nullptr;

// Answers to the dispatcher: moves always go on to the window's own mouse handling; a press that
// became a resize is kept, since the sizing loop has taken the press and its release.
constexpr std::int32_t kPassOn = 1;
constexpr std::int32_t kKeepMessage = 0;

bool IsSizingShape(const framework::ByteSet& pointer) {
    return pointer.size() == 1 && pointer[0] >= 9 && pointer[0] <= 12;
}

// The window's own pointer and drag-to-move value are taken whenever the application has set a
// pointer other than the last one taken; the sizing arrows are ours and never taken.
void CaptureOwnPointer(framework::Component window) {
    framework::ByteSet pointer = framework::GetMousePointer(window);
    if (pointer == resizingState.savedPointer || IsSizingShape(pointer)) return;
    resizingState.savedPointer = std::move(pointer);
    resizingState.savedDragMove = framework::GetDragToMove(window);
}

// For the length of one sizing loop the window's procedure is wrapped, so that the loop's minimum
// track size (which both the system's and Wine's loops keep to) leaves a window that can be grabbed.
LRESULT CALLBACK SizingLoopProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!framework::SubclassIsOn(hwnd, SizingLoopProc))
        return framework::CallBeneath(SizingLoopProc, hwnd, message, wParam, lParam);
    const LRESULT result = framework::CallBeneath(SizingLoopProc, hwnd, message, wParam, lParam);
    if (message == WM_GETMINMAXINFO && lParam) {
        POINT& smallest = reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize;
        smallest.x = std::max<LONG>(smallest.x, kSmallestResizedSizePx);
        smallest.y = std::max<LONG>(smallest.y, kSmallestResizedSizePx);
    }
    return result;
}

void RunSizingLoop(HWND window, std::uint8_t zone) {
    framework::Subclass(window, SizingLoopProc);
    // The platform's modal sizing loop runs inside this call until the button is released.
    SendMessageA(window, WM_NCLBUTTONDOWN, HitTestOfZone(zone), 0);
    framework::RemoveSubclass(window, SizingLoopProc);
}

}  // namespace

std::int32_t WINAPI ResizeOnMouseMove(std::int32_t x, std::int32_t y, std::int32_t) {
    const framework::Component window = resizingState.resizedWindow;
    CaptureOwnPointer(window);
    resizingState.zone = PickResizeZone(x, y, framework::GetWidth(window), framework::GetHeight(window));
    const framework::ByteSet wanted = resizingState.zone == kInteriorZone
                                          ? resizingState.savedPointer
                                          : framework::ByteSet{SizingShapeOfZone(resizingState.zone)};
    if (wanted != framework::GetMousePointer(window)) {
        // In a zone a press must resize, not move; back in the interior the window's own value returns.
        framework::SetDragToMove(window, wanted == resizingState.savedPointer ? resizingState.savedDragMove : 0);
        framework::SetMousePointer(window, wanted);
    }
    return kPassOn;
}

std::int32_t WINAPI ResizeOnLeftDown(std::int32_t, std::int32_t, std::int32_t) {
    // Only the window being resized is resized by a press on it: a press on another window that has
    // the handlers, or with a resized component that does not exist, goes on to its window.
    const HWND resized = framework::ComponentHandle(resizingState.resizedWindow);
    if (resizingState.zone == kInteriorZone || !resized || resized != DispatchedWindow()) return kPassOn;
    RunSizingLoop(resized, resizingState.zone);
    return kKeepMessage;
}

void UseInterceptor(事件拦截类* given) { interceptor = given; }

void ReleaseSavedPointer() { resizingState.savedPointer = framework::ByteSet{}; }

void 特效类::EnableEdgeResizing(framework::Component component) {
    // Without its interception object (UseInterceptor) there is no way to the window's mouse: the
    // window is left as it is.
    if (!interceptor) return;
    resizingState.resizedWindow = component;
    framework::SetBorderStyle(component, framework::kBorderNone);
    interceptor->AddLeftDownHandler(framework::ComponentHandle(component), ResizeOnLeftDown);
    interceptor->AddMouseMoveHandler(framework::ComponentHandle(component), ResizeOnMouseMove);
}
