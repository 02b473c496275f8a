// Enabling and disabling, the window procedure's WM_MOVING and WM_GETMINMAXINFO, the one monitor.
#include "docking_fixture.h"
#include "framework/subclass.h"

namespace {

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// WM_MOVING is sent here as the move loop sends it, so each rule is seen apart; the drags in
// docking_drag_test.cpp run the real loop.
TEST_F(DockedWindowTest, DraggingKeepsTheWindowOnTheScreenAndSnapsItToTheSides) {
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), kScreenWidth);
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), kScreenHeight);
    const FakeTaskbar taskbar(30);
    const framework::Component window = Dock(500, 200);
    const int full = kScreenHeight - 30;
    struct Case {
        const char* what;
        RECT proposed, expected;
    };
    const Case cases[] = {
        {"left edge", {-3, 150, 240, 628}, {0, 0, kWindowWidth, full}},
        {"right edge", {1360, 150, 1603, 628}, {kScreenWidth - kWindowWidth, 0, kScreenWidth, full}},
        {"above", {700, -20, 943, 458}, {700, 0, 943, kWindowHeight}},
        {"below", {700, 430, 943, 908}, {700, kScreenHeight - kWindowHeight, 943, kScreenHeight}},
        {"on the screen", {700, 300, 943, 778}, {700, 300, 943, 778}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(SameRect(Moving(window, c.proposed), c.expected));
    }
    // The window itself does not move: only the rectangle the move loop proposes is changed.
    EXPECT_EQ(framework::GetLeft(window), 500);

    MINMAXINFO limits{};
    limits.ptMaxSize = {11, 12};
    limits.ptMaxPosition = {13, 14};
    SendMessageA(window.window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, 245);
    EXPECT_EQ(limits.ptMinTrackSize.y, 483);
    EXPECT_EQ(limits.ptMaxTrackSize.x, kScreenWidth);
    EXPECT_EQ(limits.ptMaxTrackSize.y, full);
    EXPECT_EQ(limits.ptMaxSize.x, 11);
    EXPECT_EQ(limits.ptMaxPosition.y, 14);
}

TEST_F(DockedWindowTest, TheTaskbarIsLookedUpOnEveryMove) {
    const framework::Component window = Dock(500, 200);
    {
        const FakeTaskbar taskbar(44);
        EXPECT_TRUE(SameRect(Moving(window, {-1, 100, 242, 578}), {0, 0, kWindowWidth, kScreenHeight - 44}));
        EXPECT_EQ(DockingState.taskbarHeight, 44);
    }
    const FakeTaskbar taller(60);
    Moving(window, {500, 200, 743, 678});
    EXPECT_EQ(DockingState.taskbarHeight, 60);
}

TEST_F(DockedWindowTest, FullHeightWindowDraggedOffItsEdgeGetsItsHeightBack) {
    const FakeTaskbar taskbar(30);
    const framework::Component window = Dock(300, 200);
    const int full = kScreenHeight - 30;
    Moving(window, {300, 200, 543, 678});  // the taskbar height is looked up on every move
    // What the monitor keeps when a drag starts, and the place the snap to the left edge gave.
    DockingState.savedHeight = kWindowHeight;
    SetWindowPos(window.window, nullptr, 0, 0, kWindowWidth, full, SWP_NOZORDER | SWP_NOACTIVATE);

    const RECT moved = Moving(window, {20, 40, 20 + kWindowWidth, 40 + full});
    EXPECT_TRUE(SameRect(moved, {20, 0, 20 + kWindowWidth, kWindowHeight}));
    EXPECT_EQ(framework::GetHeight(window), kWindowHeight);

    // Full height away from the edges: nothing is given back.
    SetWindowPos(window.window, nullptr, 700, 0, kWindowWidth, full, SWP_NOZORDER | SWP_NOACTIVATE);
    const RECT inTheMiddle{710, 10, 710 + kWindowWidth, 10 + full};
    EXPECT_TRUE(SameRect(Moving(window, inTheMiddle), inTheMiddle));
    EXPECT_EQ(framework::GetHeight(window), full);
}

TEST_F(DockedWindowTest, MissingComponentsChangeNothing) {
    const framework::Component window = MakeHiddenWindow(500, 200);
    ASSERT_EQ(Enable(window), 1);
    const WNDPROC installed = WindowProcOf(window.window);
    EXPECT_EQ(effects_.EnableEdgeDocking({reinterpret_cast<HWND>(0x7ffe), 0}, 1, 5, 5), 0);
    EXPECT_EQ(effects_.EnableEdgeDocking({window.window, 99}, 1, 5, 5), 0);
    EXPECT_EQ(DockingState.dockedWindow, window.window);
    EXPECT_EQ(DockingState.hideMargin, kMargin);
    EXPECT_EQ(WindowProcOf(window.window), installed);

    DestroyWindow(window.window);
    // Disabling looks at the stored component, which is gone now.
    EXPECT_EQ(Disable(), 0);
}

TEST_F(DockedWindowTest, EnablingAgainKeepsOneMonitorAndTheWindowsOwnProcedure) {
    const framework::Component first = MakeWindow(500, 200);
    const framework::Component second = MakeHiddenWindow(900, 200);
    const WNDPROC firstOwn = WindowProcOf(first.window);
    const WNDPROC secondOwn = WindowProcOf(second.window);

    ASSERT_EQ(Enable(first), 1);
    EXPECT_EQ(WindowProcOf(first.window), &DockingWindowProc);
    EXPECT_EQ(DockingState.monitorRunning, 1);
    const int threadsWithMonitor = ThreadsOfThisProcess();
    ASSERT_EQ(Enable(first), 1);
    EXPECT_EQ(framework::ProcedureBeneath(first.window, DockingWindowProc), firstOwn);
    // Were the procedure its own previous one, this would recurse until the stack ran out.
    EXPECT_EQ(Moving(first, {-5, 10, 238, 488}).left, 0);

    // Docking moves to the second window; the first gets its own procedure back.
    ASSERT_EQ(Enable(second), 1);
    EXPECT_EQ(WindowProcOf(first.window), firstOwn);
    EXPECT_EQ(WindowProcOf(second.window), &DockingWindowProc);
    EXPECT_EQ(framework::ProcedureBeneath(second.window, DockingWindowProc), secondOwn);
    PumpFor(50);
    EXPECT_EQ(ThreadsOfThisProcess(), threadsWithMonitor);

    EXPECT_EQ(Disable(), 1);
    EXPECT_EQ(WindowProcOf(second.window), secondOwn);
    EXPECT_EQ(Disable(), 1);
    EXPECT_EQ(WindowProcOf(second.window), secondOwn);

    // The monitor follows the docked window and ends once its width reads 0.
    DestroyWindow(second.window);
    EXPECT_TRUE(PumpUntil([] { return DockingState.monitorRunning == 0; }));
    EXPECT_TRUE(PumpUntil([&] { return ThreadsOfThisProcess() == threadsWithMonitor - 1; }));
    // A later enable starts one again.
    ASSERT_EQ(Enable(first), 1);
    EXPECT_EQ(DockingState.monitorRunning, 1);
    EXPECT_EQ(ThreadsOfThisProcess(), threadsWithMonitor);
}

int laterProcedureMessages = 0;
LRESULT CALLBACK PutOnAfterDocking(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOVING) ++laterProcedureMessages;
    return framework::CallBeneath(PutOnAfterDocking, hwnd, message, wParam, lParam);
}

TEST_F(DockedWindowTest, DisablingKeepsAProcedurePutOnAfterDocking) {
    const framework::Component window = MakeHiddenWindow(500, 200);
    ASSERT_EQ(Enable(window), 1);
    ASSERT_TRUE(framework::Subclass(window.window, PutOnAfterDocking));
    ASSERT_EQ(Disable(), 1);
    EXPECT_EQ(WindowProcOf(window.window), &PutOnAfterDocking);
    laterProcedureMessages = 0;
    const RECT offTheEdge{-20, 100, 223, 578};
    EXPECT_TRUE(SameRect(Moving(window, offTheEdge), offTheEdge)) << "docking no longer snaps";
    EXPECT_EQ(laterProcedureMessages, 1);
    framework::RemoveSubclass(window.window, PutOnAfterDocking);
}

TEST_F(DockedWindowTest, AfterDisablingDraggingNoLongerSnapsButHidingGoesOn) {
    const framework::Component window = Dock(0, 100);
    const RECT offTheEdge{-20, 100, 223, 578};
    ASSERT_EQ(Disable(), 1);
    EXPECT_NE(WindowProcOf(window.window), &DockingWindowProc);
    EXPECT_TRUE(SameRect(Moving(window, offTheEdge), offTheEdge));

    HoverThenLeave(window);
    EXPECT_TRUE(WaitForPlace(window, kMargin - kWindowWidth, 100));
}

}  // namespace
