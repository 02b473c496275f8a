#include "effects/edge_resizing.h"

#include <array>
#include <utility>

#include "app/program.h"
#include "effects/effects.h"
#include "events/intercept.h"

ResizingState resizingState;

namespace {

struct ZoneLook {
    std::uint8_t shape;
    WPARAM hitTest;
};

// By zone number.
constexpr std::array<ZoneLook, 9> kZoneLooks{{
    {0, HTNOWHERE},
    {11, HTTOPLEFT},
    {10, HTTOP},
    {9, HTTOPRIGHT},
    {12, HTRIGHT},
    {11, HTBOTTOMRIGHT},
    {10, HTBOTTOM},
    {9, HTBOTTOMLEFT},
    {12, HTLEFT},
}};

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

}  // namespace

std::uint8_t PickResizeZone(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    if (x < 8 && y < 8) return 1;
    if (x > width - 8 && y < 8) return 3;
    if (x > width - 8 && y > height - 8) return 5;
    if (x < 8 && y > height - 8) return 7;
    if (3 < x && x < width - 3 && y < 4) return 2;
    if (x > width - 4 && 3 < y && y < height - 3) return 4;
    if (3 < x && x < width - 3 && y > height - 4) return 6;
    if (x < 4 && 3 < y && y < height - 3) return 8;
    return 0;
}

std::uint8_t SizingShapeOfZone(std::uint8_t zone) { return zone < kZoneLooks.size() ? kZoneLooks[zone].shape : 0; }

WPARAM HitTestOfZone(std::uint8_t zone) { return zone < kZoneLooks.size() ? kZoneLooks[zone].hitTest : HTNOWHERE; }

std::int32_t WINAPI ResizeOnMouseMove(std::int32_t x, std::int32_t y, std::int32_t) {
    const framework::Component window = resizingState.resizedWindow;
    CaptureOwnPointer(window);
    resizingState.zone = PickResizeZone(x, y, framework::GetWidth(window), framework::GetHeight(window));
    const framework::ByteSet wanted = resizingState.zone == 0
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
    if (resizingState.zone == 0) return kPassOn;
    // The platform's modal sizing loop runs inside this call until the button is released.
    SendMessageA(framework::ComponentHandle(resizingState.resizedWindow), WM_NCLBUTTONDOWN,
                 HitTestOfZone(resizingState.zone), 0);
    return kKeepMessage;
}

void ReleaseSavedPointer() { resizingState.savedPointer = framework::ByteSet{}; }

void 特效类::EnableEdgeResizing(framework::Component component) {
    resizingState.resizedWindow = component;
    framework::SetBorderStyle(component, framework::kBorderNone);
    interceptorObject->AddLeftDownHandler(framework::ComponentHandle(component), ResizeOnLeftDown);
    interceptorObject->AddMouseMoveHandler(framework::ComponentHandle(component), ResizeOnMouseMove);
}
