// Real drags and presses on borderless windows: the platform's own sizing loop runs inside the
// left-button handler, keeps the window large enough to be grabbed again, and a press that resizes
// nothing reaches the window it was made on.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "effects/edge_resizing.h"
#include "effects/effects.h"
#include "events/test_windows.h"
#include "framework/component.h"

using test_windows::MessageRecorder;
using test_windows::TestWindow;

namespace {

void PumpFor(DWORD milliseconds) {
    const DWORD start = GetTickCount();
    MSG msg;
    while (GetTickCount() - start < milliseconds) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// SetCursorPos alone is not reported as a move everywhere; a null relative move is.
void MoveCursorTo(POINT point) {
    SetCursorPos(point.x, point.y);
    mouse_event(MOUSEEVENTF_MOVE, 0, 0, 0, 0);
}

// Puts the pointer on `from` (so the move handler picks its zone), then presses the button there,
// moves to `to` in four steps and releases, pumping this thread meanwhile as the sizing loop needs.
void DragWithTheButton(HWND window, POINT from, POINT to) {
    MoveCursorTo(from);
    PumpFor(300);
    std::atomic<bool> released{false};
    std::atomic<bool> loopOver{false};
    std::thread hand([&] {
        Sleep(100);
        mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
        Sleep(200);
        for (int step = 1; step <= 4; ++step) {
            MoveCursorTo({from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4});
            Sleep(60);
        }
        Sleep(150);
        mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
        released = true;
        // A sizing loop that missed the release would hold the test for ever; Escape ends it.
        for (int wait = 0; wait < 200 && !loopOver; ++wait) Sleep(10);
        if (!loopOver) PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    const DWORD start = GetTickCount();
    while (!released && GetTickCount() - start < 5000) PumpFor(50);
    loopOver = true;
    hand.join();
    PumpFor(100);
}

RECT PlaceOf(HWND window) {
    RECT place{};
    GetWindowRect(window, &place);
    return place;
}

// The right and bottom sides exactly; the left and top ones up to `leftTopSlack` pixels further out.
void ExpectPlace(HWND window, RECT expected, int leftTopSlack = 0) {
    const RECT place = PlaceOf(window);
    EXPECT_LE(place.left, expected.left);
    EXPECT_GE(place.left, expected.left - leftTopSlack);
    EXPECT_LE(place.top, expected.top);
    EXPECT_GE(place.top, expected.top - leftTopSlack);
    EXPECT_EQ(place.right, expected.right);
    EXPECT_EQ(place.bottom, expected.bottom);
}

constexpr int kLeft = 300, kTop = 150, kWidth = 243, kHeight = 478;

}  // namespace

// The windows are shown activated: the sizing loop's capture only takes the mouse for the foreground
// window. Under Wine on a screen without a window manager an activated window is a managed one,
// and hiding or destroying it waits about 2 s for a withdrawal that no manager confirms, so each
// test keeps one window for all its cases.
TEST(EdgeResizingDrag, DragsResizeFromTheirCornerAndInwardStopAtTheSmallestSize) {
    test_windows::EnsureInterceptor();
    resizingState = ResizingState{};
    TestWindow window(kWidth, kHeight, framework::kBorderFixed, true, kLeft, kTop);
    特效类 effects;
    effects.EnableEdgeResizing(window.component());
    PumpFor(200);

    const POINT bottomRight{kLeft + 239, kTop + 474};
    MoveCursorTo(bottomRight);
    PumpFor(300);
    ASSERT_EQ(resizingState.zone, 5);
    EXPECT_EQ(framework::GetMousePointer(window.component()), framework::ByteSet{11});
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_SIZENWSE));

    struct Case {
        const char* name;
        POINT from, to;
        RECT expected;
        // Wine's loop keeps the pointer one pixel inside its limits, so a left or top edge dragged
        // against the smallest size stops one pixel short of it.
        int leftTopSlack;
    };
    constexpr int kSmallest = kSmallestResizedSizePx;
    constexpr int kRight = kLeft + kWidth, kBottom = kTop + kHeight;
    const Case cases[] = {
        {"bottom-right outward", bottomRight, {bottomRight.x + 40, bottomRight.y + 30}, {kLeft, kTop, kRight + 40, kBottom + 30}, 0},
        // Far past the opposite corner: the window stops at the smallest size, its other corner kept.
        {"bottom-right inward", bottomRight, {kLeft - 200, kTop - 100}, {kLeft, kTop, kLeft + kSmallest, kTop + kSmallest}, 0},
        {"top-left inward", {kLeft + 2, kTop + 2}, {kRight + 200, kBottom + 100}, {kRight - kSmallest, kBottom - kSmallest, kRight, kBottom}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetWindowPos(window.handle(), nullptr, kLeft, kTop, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        PumpFor(100);
        DragWithTheButton(window.handle(), c.from, c.to);
        ExpectPlace(window.handle(), c.expected, c.leftTopSlack);
    }
}

TEST(EdgeResizingDrag, APressThatResizesNothingReachesTheWindow) {
    test_windows::EnsureInterceptor();
    resizingState = ResizingState{};
    MessageRecorder::Reset();
    TestWindow window(kWidth, kHeight, framework::kBorderFixed, true, kLeft, kTop);
    TestWindow second(200, 200);
    MessageRecorder::Install(window.handle());
    MessageRecorder::Install(second.handle());
    特效类 effects;
    effects.EnableEdgeResizing(window.component());
    PumpFor(200);

    struct Case {
        const char* name;
        framework::Component lastEnabled;
    };
    // x 230 is inside the first window, but in the right band of the 200-pixel second window; a
    // component that does not exist reads a size of 0, which makes every point a corner.
    const Case cases[] = {
        {"a second window", second.component()},
        {"a component that does not exist", {window.handle(), 42}},
    };
    const POINT press{kLeft + 230, kTop + 100};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        effects.EnableEdgeResizing(c.lastEnabled);
        MessageRecorder::seen().clear();
        MoveCursorTo(press);
        PumpFor(300);
        ASSERT_NE(resizingState.zone, 0);
        mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
        mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
        PumpFor(300);
        EXPECT_EQ(MessageRecorder::Seen(window.handle(), WM_LBUTTONDOWN).size(), 1u);
        EXPECT_EQ(MessageRecorder::Seen(window.handle(), WM_LBUTTONUP).size(), 1u);
        EXPECT_TRUE(MessageRecorder::Seen(window.handle(), WM_NCLBUTTONDOWN).empty());
        EXPECT_TRUE(MessageRecorder::Seen(second.handle(), WM_NCLBUTTONDOWN).empty());
        ExpectPlace(window.handle(), {kLeft, kTop, kLeft + kWidth, kTop + kHeight});
    }
}
