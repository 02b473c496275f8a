// Docking on two real monitors side by side (tools/two-monitors.sh): a 1600 x 900 one, the primary,
// and a 1280 x 1024 one to its right. The side between them is no edge: a window goes over it, and
// nothing hides there where it would show on the other monitor.
#include <vector>

#include "docking_fixture.h"

namespace {

constexpr RECT kLeftMonitor{0, 0, 1600, 900};
constexpr RECT kRightMonitor{1600, 0, 2880, 1024};

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT bounds, LPARAM monitors) {
    reinterpret_cast<std::vector<RECT>*>(monitors)->push_back(*bounds);
    return TRUE;
}

class TwoMonitorsTest : public DockedWindowTest {
protected:
    void SetUp() override {
        DockedWindowTest::SetUp();
        std::vector<RECT> monitors;
        EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
        ASSERT_EQ(monitors.size(), 2u) << "the group runs on two monitors (tools/two-monitors.sh)";
        ASSERT_TRUE(SameRect(monitors[0], kLeftMonitor));
        ASSERT_TRUE(SameRect(monitors[1], kRightMonitor));
    }
};

TEST_F(TwoMonitorsTest, DraggingGoesOverTheSideBetweenThemAndDocksAtTheOuterEdges) {
    const framework::Component window = Dock(1000, 200);
    struct Case {
        const char* what;
        RECT proposed, expected;
    };
    const Case cases[] = {
        {"over the left one's right side", {1400, 300, 1643, 778}, {1400, 300, 1643, 778}},
        {"mostly on the right one", {1500, 300, 1743, 778}, {1500, 300, 1743, 778}},
        {"the right one's right edge", {2640, 300, 2883, 778}, {2637, 0, 2880, 1024}},
        {"below the right one", {1700, 600, 1943, 1078}, {1700, 1024 - kWindowHeight, 1943, 1024}},
        {"above the right one", {1700, -20, 1943, 458}, {1700, 0, 1943, kWindowHeight}},
        {"the left one's left edge", {-3, 300, 240, 778}, {0, 0, kWindowWidth, 900}},
        {"below the left one", {700, 430, 943, 908}, {700, 900 - kWindowHeight, 943, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(SameRect(Moving(window, c.proposed), c.expected));
    }
    // A taskbar on the primary monitor takes nothing from the other one.
    const FakeTaskbar taskbar(40, ScreenSide::Bottom, kLeftMonitor);
    EXPECT_TRUE(SameRect(Moving(window, {-3, 300, 240, 778}), {0, 0, kWindowWidth, 860}));
    EXPECT_TRUE(SameRect(Moving(window, {2640, 300, 2883, 778}), {2637, 0, 2880, 1024}));
}

TEST_F(TwoMonitorsTest, NothingHidesAtTheSideBetweenThem) {
    struct Case {
        const char* what;
        POINT start;
    };
    const Case cases[] = {
        {"at the left one's right side", {1600 - kWindowWidth, 100}},
        {"at the right one's left side", {1600, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const framework::Component window = Dock(c.start.x, c.start.y);
        HoverThenLeave(window);
        PumpFor(kHideDelayMs + 400);
        EXPECT_EQ(framework::GetLeft(window), c.start.x);
        EXPECT_EQ(framework::GetTop(window), c.start.y);
        Undock();
    }
}

TEST_F(TwoMonitorsTest, TheOtherMonitorsOuterEdgesHideAndShow) {
    struct Case {
        const char* what;
        POINT start, hidden, onStrip;
    };
    const Case cases[] = {
        {"right edge", {2880 - kWindowWidth, 100}, {2880 - kMargin, 100}, {2870, 300}},
        {"top edge", {2000, 0}, {2000, kMargin - kWindowHeight}, {2100, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const framework::Component window = Dock(c.start.x, c.start.y);
        HoverThenLeave(window);
        EXPECT_TRUE(WaitForPlace(window, c.hidden.x, c.hidden.y));
        SetCursorPos(c.onStrip.x, c.onStrip.y);
        EXPECT_TRUE(WaitForPlace(window, c.start.x, c.start.y));
        Undock();
    }
}

// The system's own move loop, the pointer dragging MainWindow's panel from one monitor to the other:
// it does not stop at the side between them, nor take the full height there.
TEST_F(DockedPanelTest, ThePanelIsDraggedOverToTheOtherMonitor) {
    const POINT grab{kPanelPlace.x + 60, kPanelPlace.y + 10};
    DragCaption(grab, {{900, grab.y}, {1300, grab.y}, {1500, grab.y}, {1700, grab.y}, {1900, grab.y}});
    EXPECT_EQ(framework::GetLeft(panel_), 1900 - 60);
    EXPECT_EQ(framework::GetTop(panel_), kPanelPlace.y);
    EXPECT_EQ(framework::GetHeight(panel_), kWindowHeight);
    EXPECT_EQ(MonitorFromWindow(panel_.window, MONITOR_DEFAULTTONULL),
              MonitorFromPoint({2000, 300}, MONITOR_DEFAULTTONULL));
}

}  // namespace
