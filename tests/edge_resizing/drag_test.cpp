// A real drag at a corner of a borderless window: the platform's own sizing loop runs inside the
// left-button handler and the window comes out larger.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "effects/edge_resizing.h"
#include "effects/effects.h"
#include "events/test_windows.h"
#include "framework/component.h"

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
void MoveCursorTo(int x, int y) {
    SetCursorPos(x, y);
    mouse_event(MOUSEEVENTF_MOVE, 0, 0, 0, 0);
}

}  // namespace

// The window is shown activated: the sizing loop's capture only takes the mouse for the foreground
// window. Under Wine on a screen without a window manager an activated window is a managed one,
// and hiding or destroying it waits about 2 s for a withdrawal that no manager confirms.
TEST(EdgeResizingDrag, DragAtTheBottomRightCornerResizesTheWindow) {
    test_windows::EnsureInterceptor();
    resizingState = ResizingState{};
    constexpr int kLeft = 300, kTop = 150, kWidth = 243, kHeight = 478;
    test_windows::TestWindow window(kWidth, kHeight, framework::kBorderFixed, true, kLeft, kTop);
    特效类 effects;
    effects.EnableEdgeResizing(window.component());
    PumpFor(200);

    const POINT corner{kLeft + 239, kTop + 474};
    MoveCursorTo(corner.x, corner.y);
    PumpFor(300);
    ASSERT_EQ(resizingState.zone, 5);
    EXPECT_EQ(framework::GetMousePointer(window.component()), framework::ByteSet{11});
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_SIZENWSE));

    constexpr int kGrowX = 40, kGrowY = 30;
    std::atomic<bool> released{false};
    std::atomic<bool> loopOver{false};
    std::thread hand([&] {
        Sleep(100);
        mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
        Sleep(200);
        for (int step = 1; step <= 4; ++step) {
            MoveCursorTo(corner.x + kGrowX * step / 4, corner.y + kGrowY * step / 4);
            Sleep(60);
        }
        Sleep(150);
        mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
        released = true;
        // A sizing loop that missed the release would hold the test for ever; Escape ends it.
        for (int wait = 0; wait < 200 && !loopOver; ++wait) Sleep(10);
        if (!loopOver) PostMessageW(window.handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    const DWORD start = GetTickCount();
    while (!released && GetTickCount() - start < 5000) PumpFor(50);
    loopOver = true;
    hand.join();
    PumpFor(100);

    EXPECT_EQ(framework::GetWidth(window.component()), kWidth + kGrowX);
    EXPECT_EQ(framework::GetHeight(window.component()), kHeight + kGrowY);
    EXPECT_EQ(framework::GetLeft(window.component()), kLeft);
    EXPECT_EQ(framework::GetTop(window.component()), kTop);
}
