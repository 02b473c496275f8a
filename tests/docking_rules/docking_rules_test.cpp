// The docking decisions as plain values: no window, no thread.
#include <gtest/gtest.h>

#include <vector>

#include "effects/docking_rules.h"

// Found by argument lookup, so at global scope.
static bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

static std::ostream& operator<<(std::ostream& out, const RECT& r) {
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 900;
constexpr int kMargin = 30;
// One monitor, 1600 x 900, with a taskbar 30 pixels high at the bottom.
const DockingArea kScreen{{0, 0, kScreenWidth, kScreenHeight - 30}, kScreenHeight};
constexpr int kStep = 24;  // a 243-pixel window at the default 10 percent

TEST(DockingSettings, DefaultsAndGivenValues) {
    struct Case {
        int width;
        std::optional<std::int32_t> margin, delay, percent, minWidth, minHeight;
        DockingSettings expected;
    };
    const std::vector<Case> cases = {
        {243, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {2, 50, 24, 150, 400}},
        {243, 30, 60, std::nullopt, 245, 483, {30, 60, 24, 245, 483}},
        {243, 0, 0, 0, 0, 0, {2, 50, 24, 150, 400}},
        {243, -4, -1, 50, -1, -1, {2, 50, 121, 150, 400}},
        // A negative percent is kept; the step it gives, like any step below 1, becomes 1.
        {243, 1, 1, -10, 1, 1, {1, 1, 1, 1, 1}},
        {5, 1, 1, 10, 1, 1, {1, 1, 1, 1, 1}},
        {0, 1, 1, 10, 1, 1, {1, 1, 1, 1, 1}},
        {-243, 1, 1, 10, 1, 1, {1, 1, 1, 1, 1}},
        // Truncated toward zero; a huge percent does not overflow.
        {249, 1, 1, 10, 1, 1, {1, 1, 24, 1, 1}},
        {100000, 1, 1, 2000000, 1, 1, {1, 1, 2000000000, 1, 1}},
    };
    for (const Case& c : cases) {
        const DockingSettings s = DockingSettingsFor(c.width, c.margin, c.delay, c.percent, c.minWidth, c.minHeight);
        SCOPED_TRACE(testing::Message() << "width " << c.width << " percent " << c.percent.value_or(0));
        EXPECT_EQ(s.hideMargin, c.expected.hideMargin);
        EXPECT_EQ(s.hideDelay, c.expected.hideDelay);
        EXPECT_EQ(s.slideStep, c.expected.slideStep);
        EXPECT_EQ(s.minTrackWidth, c.expected.minTrackWidth);
        EXPECT_EQ(s.minTrackHeight, c.expected.minTrackHeight);
    }
}

TEST(DockingMoving, ProposedRectangles) {
    const int full = kScreenHeight - 30;
    const WindowPlace normal{500, 200, 243, 478};
    struct Case {
        const char* what;
        RECT proposed;
        WindowPlace place;
        RECT expected;
        bool restores;
        int saved = 478;
    };
    const std::vector<Case> cases = {
        {"left edge", {0, 300, 243, 778}, normal, {0, 0, 243, full}, false},
        {"past the left edge", {-40, 500, 203, 978}, normal, {0, 0, 243, full}, false},
        {"right edge", {1357, 300, 1600, 778}, normal, {1357, 0, 1600, full}, false},
        {"past the right edge", {1400, -20, 1643, 458}, normal, {1357, 0, 1600, full}, false},
        {"above the screen", {600, -15, 843, 463}, normal, {600, 0, 843, 478}, false},
        {"below the screen", {600, 450, 843, 928}, normal, {600, 422, 843, 900}, false},
        // The bottom of the screen, not the top of the taskbar, bounds it.
        {"over the taskbar", {600, 400, 843, 878}, normal, {600, 400, 843, 878}, false},
        {"on the screen", {1, 0, 244, 478}, normal, {1, 0, 244, 478}, false},
        // The bottom is the saved height here; the window procedure puts the height that reads back
        // after writing it (the system may pull it up to the minimum track size).
        {"full height off the left edge", {12, 5, 255, 5 + full}, {0, 0, 243, full}, {12, 0, 255, 478}, true},
        {"full height off the right edge", {1340, 0, 1583, full}, {1357, 0, 243, full}, {1340, 0, 1583, 478}, true},
        // Moved to full height by the keyboard, so no drag saved a height: it keeps the one it has, top 0.
        {"full height off the edge, nothing saved", {12, 5, 255, 5 + full}, {0, 0, 243, full}, {12, 0, 255, full},
         false, 0},
        // Full height somewhere else (say the screen changed): nothing to give back.
        {"full height in the middle", {700, 10, 943, 10 + full}, {690, 0, 243, full}, {700, 10, 943, 10 + full}, false},
        {"full height dragged upward", {700, -10, 943, full - 10}, {690, 0, 243, full}, {700, -10, 943, full - 10},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MovingAdjustment a =
            AdjustMovingRectangle(c.proposed, c.place, kScreen, c.saved);
        EXPECT_EQ(a.rect, c.expected);
        EXPECT_EQ(a.restoresSavedHeight, c.restores);
    }
}

TEST(DockingArea, TheWorkAreaLessATaskbarAlongAWholeSide) {
    const RECT monitor{0, 0, 1600, 900};
    struct Case {
        const char* what;
        RECT work;
        std::optional<RECT> taskbar;
        RECT expected;
    };
    const std::vector<Case> cases = {
        {"bottom", monitor, RECT{0, 860, 1600, 900}, {0, 0, 1600, 860}},
        {"top", monitor, RECT{0, 0, 1600, 40}, {0, 40, 1600, 900}},
        {"left", monitor, RECT{0, 0, 60, 900}, {60, 0, 1600, 900}},
        {"right", monitor, RECT{1540, 0, 1600, 900}, {0, 0, 1540, 900}},
        {"no taskbar window", monitor, std::nullopt, monitor},
        // Wine's desktop keeps a hidden "Shell_TrayWnd" with an empty rectangle.
        {"an empty taskbar", monitor, RECT{0, 0, 0, 0}, monitor},
        // Windows' work area leaves the taskbar out already: it is not taken twice.
        {"left out already", {0, 0, 1600, 860}, RECT{0, 860, 1600, 900}, {0, 0, 1600, 860}},
        {"an auto-hidden taskbar's strip", monitor, RECT{0, 898, 1600, 938}, {0, 0, 1600, 898}},
        {"along part of a side", monitor, RECT{200, 860, 1400, 900}, monitor},
        {"over the whole monitor", monitor, monitor, monitor},
        {"an application bar as well", {0, 0, 1500, 900}, RECT{0, 860, 1600, 900}, {0, 0, 1500, 860}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DockingArea area = DockingAreaFrom(monitor, c.work, c.taskbar, std::vector<RECT>{monitor});
        EXPECT_EQ(area.work, c.expected);
        EXPECT_EQ(area.monitorBottom, 900);
        EXPECT_TRUE(area.openLeft && area.openTop && area.openRight && area.openBottom);
    }
    // The taskbar of another monitor takes nothing from this one.
    const RECT second{1600, 0, 2880, 1024};
    EXPECT_EQ(DockingAreaFrom(second, second, RECT{0, 860, 1600, 900}, std::vector<RECT>{monitor, second}).work,
              second);
}

TEST(DockingArea, ASideAnotherMonitorLiesBeyondIsNoEdge) {
    struct Case {
        const char* what;
        RECT monitor;
        std::vector<RECT> monitors;
        bool left, top, right, bottom;
    };
    const RECT primary{0, 0, 1600, 900};
    const std::vector<Case> cases = {
        {"alone", primary, {primary}, true, true, true, true},
        {"left of another", primary, {primary, {1600, 0, 2880, 1024}}, true, true, false, true},
        {"right of another", {1600, 0, 2880, 1024}, {primary, {1600, 0, 2880, 1024}}, false, true, true, true},
        {"beside one that is lower down", primary, {primary, {1600, 600, 2880, 1624}}, true, true, false, true},
        {"above another", primary, {primary, {0, 900, 1600, 1800}}, true, true, true, false},
        {"below another, to its left", primary, {{-1920, -1080, 0, 0}, primary, {-1280, -1024, 320, 0}}, true, false,
         true, true},
        {"touching at a corner only", primary, {primary, {1600, 900, 2880, 1924}}, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DockingArea area = DockingAreaFrom(c.monitor, c.monitor, std::nullopt, c.monitors);
        EXPECT_EQ(area.openLeft, c.left);
        EXPECT_EQ(area.openTop, c.top);
        EXPECT_EQ(area.openRight, c.right);
        EXPECT_EQ(area.openBottom, c.bottom);
    }
}

// A taskbar at any side, and monitors side by side: the edges and the full height come from the area.
TEST(DockingArea, DragsHidingAndSlidesFollowTheArea) {
    const DockingArea leftTaskbar{{60, 0, 1600, 900}, 900};
    const DockingArea topTaskbar{{0, 40, 1600, 900}, 900};
    const DockingArea rightTaskbar{{0, 0, 1540, 900}, 900};
    const DockingArea leftMonitor{{0, 0, 1600, 870}, 900, true, true, false, true};
    const DockingArea rightMonitor{{1600, 0, 2880, 1024}, 1024, false, true, true, true};
    const WindowPlace normal{500, 200, 243, 478};
    struct Moving {
        const char* what;
        const DockingArea* area;
        RECT proposed, expected;
    };
    const std::vector<Moving> drags = {
        // Not a height of 0: the full height beside a taskbar at the side is the monitor's.
        {"left taskbar, to the left", &leftTaskbar, {40, 300, 283, 778}, {60, 0, 303, 900}},
        {"left taskbar, to the right", &leftTaskbar, {1360, 300, 1603, 778}, {1357, 0, 1600, 900}},
        {"right taskbar, to the right", &rightTaskbar, {1300, 300, 1543, 778}, {1297, 0, 1540, 900}},
        {"top taskbar, above", &topTaskbar, {600, 20, 843, 498}, {600, 40, 843, 518}},
        {"top taskbar, to the left", &topTaskbar, {-5, 300, 238, 778}, {0, 40, 243, 900}},
        {"top taskbar, below", &topTaskbar, {600, 450, 843, 928}, {600, 422, 843, 900}},
        {"over to the right monitor", &leftMonitor, {1400, 300, 1643, 778}, {1400, 300, 1643, 778}},
        {"over to the left monitor", &rightMonitor, {1590, 300, 1833, 778}, {1590, 300, 1833, 778}},
        {"the right monitor's right edge", &rightMonitor, {2640, 300, 2883, 778}, {2637, 0, 2880, 1024}},
        {"below the right monitor", &rightMonitor, {1700, 600, 1943, 1078}, {1700, 546, 1943, 1024}},
    };
    for (const Moving& c : drags) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AdjustMovingRectangle(c.proposed, normal, *c.area, 478).rect, c.expected);
    }
    // Full height beside a top taskbar, dragged off the edge: the saved height from the area's top.
    const MovingAdjustment back =
        AdjustMovingRectangle({20, 60, 263, 920}, {0, 40, 243, 860}, topTaskbar, 478);
    EXPECT_EQ(back.rect, (RECT{20, 40, 263, 518}));
    EXPECT_TRUE(back.restoresSavedHeight);

    EXPECT_TRUE(IsHidden({60 + kMargin - 243, 100, 243, 478}, leftTaskbar, kMargin));
    EXPECT_FALSE(IsHidden({kMargin - 243, 100, 243, 478}, leftTaskbar, kMargin));
    EXPECT_TRUE(IsHidden({600, 40 + kMargin - 478, 243, 478}, topTaskbar, kMargin));
    // At the side between the monitors nothing hides, nor counts as hidden.
    EXPECT_FALSE(AtEdge({1357, 100, 243, 478}, leftMonitor));
    EXPECT_FALSE(IsHidden({1600 - kMargin, 100, 243, 478}, leftMonitor, kMargin));
    EXPECT_EQ(ChooseMonitorAction(DockingPhase::Left, {1357, 100, 243, 478}, leftMonitor, kMargin, false),
              MonitorAction::None);
    EXPECT_EQ(NextSlideMove(DockingPhase::Left, {1600, 100, 243, 478}, rightMonitor, kMargin, kStep).axis,
              SlideAxis::None);
    EXPECT_TRUE(AtEdge({1600, 0, 243, 478}, rightMonitor));
}

TEST(DockingPlace, InsideEdgeHiddenAndHeightToGiveBack) {
    const int full = 870;
    struct Case {
        WindowPlace place;
        POINT mouse;
        bool inside, atEdge, hidden, keepsHeight;
    };
    const std::vector<Case> cases = {
        {{0, 100, 243, 478}, {0, 100}, true, true, false, true},
        {{0, 100, 243, 478}, {243, 578}, true, true, false, true},  // both ends included
        {{0, 100, 243, 478}, {244, 300}, false, true, false, true},
        {{0, 100, 243, 478}, {100, 99}, false, true, false, true},
        {{-213, 100, 243, 478}, {30, 300}, true, false, true, false},  // the strip at the left
        {{-213, 100, 243, 478}, {31, 300}, false, false, true, false},
        {{1570, 100, 243, 478}, {1570, 300}, true, false, true, false},  // the strip at the right
        {{1357, 100, 243, 478}, {5, 5}, false, true, false, true},
        {{600, -448, 243, 478}, {700, 30}, true, false, true, false},  // the strip at the top
        {{600, 0, 243, 478}, {5, 5}, false, true, false, true},
        {{600, 200, 243, 478}, {700, 300}, true, false, false, true},
        {{-212, 100, 243, 478}, {5, 5}, false, false, false, true},  // a pixel short of hidden
        {{0, 0, 243, full}, {5, 5}, true, true, false, false},        // stretched: nothing to keep
        {{-213, 0, 243, full}, {5, 5}, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "place " << c.place.left << "," << c.place.top << " height "
                                        << c.place.height << " mouse " << c.mouse.x << "," << c.mouse.y);
        EXPECT_EQ(MouseInside(c.place, c.mouse), c.inside);
        EXPECT_EQ(AtEdge(c.place, kScreen), c.atEdge);
        EXPECT_EQ(IsHidden(c.place, kScreen, kMargin), c.hidden);
        EXPECT_EQ(KeepsHeightToGiveBack(c.place, kScreen, kMargin), c.keepsHeight);
    }
}

TEST(DockingTransitions, MonitorAndSlidePasses) {
    using P = DockingPhase;
    struct Case {
        P from;
        bool inside, otherOwnInFront;
        P afterMonitor, afterSlide;
    };
    const std::vector<Case> cases = {
        {P::Idle, true, false, P::Hovered, P::Hovered},
        {P::Left, true, true, P::Hovered, P::Hovered},
        {P::Hovered, false, false, P::Left, P::Left},
        {P::Hovered, false, true, P::Hovered, P::Left},  // the slide does not look at the foreground
        {P::Idle, false, false, P::Idle, P::Idle},
        {P::Left, false, true, P::Left, P::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << static_cast<int>(c.from) << " inside " << c.inside);
        EXPECT_EQ(StateAfterMonitorPass(c.from, c.inside, c.otherOwnInFront), c.afterMonitor);
        EXPECT_EQ(StateAfterSlidePass(c.from, c.inside), c.afterSlide);
    }
}

TEST(DockingMonitor, WhichSlideRuns) {
    using P = DockingPhase;
    using A = MonitorAction;
    const int full = 870;
    struct Case {
        P state;
        WindowPlace place;
        bool button;
        A expected;
    };
    const std::vector<Case> cases = {
        {P::Left, {0, 100, 243, 478}, false, A::Slide},       // at the left edge: hide
        {P::Left, {0, 0, 243, 478}, false, A::Slide},         // the top-left corner
        {P::Left, {600, 0, 243, 478}, false, A::Slide},       // the top edge
        {P::Left, {1357, 100, 243, 478}, false, A::Slide},    // the right edge
        {P::Left, {-213, 100, 243, 478}, false, A::None},     // hidden already
        {P::Left, {600, 200, 243, 478}, true, A::None},       // at no edge
        {P::Hovered, {-213, 100, 243, 478}, false, A::Slide}, // hidden: show
        {P::Hovered, {1570, 100, 243, 478}, true, A::Slide},
        {P::Hovered, {0, 100, 243, 478}, false, A::None},
        {P::Hovered, {300, 100, 243, 478}, true, A::SaveHeight},  // a drag begins
        {P::Hovered, {0, 0, 243, full}, true, A::None},           // full height: keep what was saved
        {P::Idle, {-213, 100, 243, 478}, true, A::None},
        {P::Idle, {0, 100, 243, 478}, true, A::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << static_cast<int>(c.state) << " at " << c.place.left << ","
                                        << c.place.top);
        EXPECT_EQ(ChooseMonitorAction(c.state, c.place, kScreen, kMargin, c.button), c.expected);
    }
}

TEST(DockingDelay, DueOnlyAfterTheDelay) {
    EXPECT_FALSE(SlideIsDue(1060, 1000, 60));
    EXPECT_TRUE(SlideIsDue(1061, 1000, 60));
    EXPECT_FALSE(SlideIsDue(1000, 1000, 1));
    // Across the tick count's turn-over.
    EXPECT_FALSE(SlideIsDue(20, 0xFFFFFFF0u, 60));
    EXPECT_TRUE(SlideIsDue(50, 0xFFFFFFF0u, 60));
}

struct SlideRun {
    WindowPlace end;
    int passes;
};

// Runs one slide on a window held as values, as SlideWindow does on a real one.
SlideRun RunSlide(DockingPhase state, WindowPlace place, const DockingArea& area = kScreen) {
    for (int passes = 1; passes < 1000; ++passes) {
        const SlideMove move = NextSlideMove(state, place, area, kMargin, kStep);
        int& axis = move.axis == SlideAxis::Left ? place.left : place.top;
        if (move.axis == SlideAxis::None) return {place, -1};
        axis = move.target;
        if (SlidePassesLimit(move, axis)) {
            axis = move.limit;
            return {place, passes};
        }
    }
    return {place, -1};
}

TEST(DockingSlide, WholeSlidesEndAtTheStripOrTheEdge) {
    using P = DockingPhase;
    struct Case {
        const char* what;
        P state;
        WindowPlace start;
        WindowPlace end;
        int passes;
        DockingArea area = kScreen;
    };
    const DockingArea leftTaskbar{{60, 0, 1600, 900}, 900};
    const DockingArea topTaskbar{{0, 40, 1600, 900}, 900};
    const std::vector<Case> cases = {
        // S + 1 = 25 a pass sideways, S + 3 = 27 up, trunc(S + H / W) = 26 down.
        {"hide left", P::Left, {0, 100, 243, 478}, {-213, 100, 243, 478}, 9},
        {"hide right", P::Left, {1357, 100, 243, 478}, {1570, 100, 243, 478}, 9},
        {"hide up", P::Left, {600, 0, 243, 478}, {600, -448, 243, 478}, 17},
        {"corner hides left", P::Left, {0, 0, 243, 478}, {-213, 0, 243, 478}, 9},
        {"show left", P::Hovered, {-213, 100, 243, 478}, {0, 100, 243, 478}, 9},
        {"show right", P::Hovered, {1570, 100, 243, 478}, {1357, 100, 243, 478}, 9},
        {"show down", P::Hovered, {600, -448, 243, 478}, {600, 0, 243, 478}, 18},
        // The strip stays beside a taskbar at the side or the top.
        {"hide left of a left taskbar", P::Left, {60, 100, 243, 478}, {-153, 100, 243, 478}, 9, leftTaskbar},
        {"show from a left taskbar", P::Hovered, {-153, 100, 243, 478}, {60, 100, 243, 478}, 9, leftTaskbar},
        {"hide under a top taskbar", P::Left, {600, 40, 243, 478}, {600, -408, 243, 478}, 17, topTaskbar},
        {"show from a top taskbar", P::Hovered, {600, -408, 243, 478}, {600, 40, 243, 478}, 18, topTaskbar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SlideRun run = RunSlide(c.state, c.start, c.area);
        EXPECT_EQ(run.end.left, c.end.left);
        EXPECT_EQ(run.end.top, c.end.top);
        EXPECT_EQ(run.passes, c.passes);
    }
}

TEST(DockingSlide, OnePassArithmetic) {
    // Truncation toward zero: -448 + 478 / 243 + 24 = -422.03 becomes -422.
    SlideMove down = NextSlideMove(DockingPhase::Hovered, {600, -448, 243, 478}, kScreen, kMargin, kStep);
    EXPECT_EQ(down.axis, SlideAxis::Top);
    EXPECT_EQ(down.target, -422);
    // A window wider than high moves the step alone.
    down = NextSlideMove(DockingPhase::Hovered, {600, -10, 500, 40}, kScreen, kMargin, kStep);
    EXPECT_EQ(down.target, 14);
    // Exactly on the strip's limit is not yet past it at the left and right, but is at the top.
    EXPECT_FALSE(SlidePassesLimit({SlideAxis::Left, 0, -213, SlideStop::Below}, -213));
    EXPECT_TRUE(SlidePassesLimit({SlideAxis::Top, 0, -448, SlideStop::AtOrBelow}, -448));
    EXPECT_FALSE(SlidePassesLimit({SlideAxis::Left, 0, 1570, SlideStop::Above}, 1570));
    // Away from every edge nothing moves; a state with nothing pending moves nothing either.
    EXPECT_EQ(NextSlideMove(DockingPhase::Left, {600, 200, 243, 478}, kScreen, kMargin, kStep).axis,
              SlideAxis::None);
    EXPECT_EQ(NextSlideMove(DockingPhase::Idle, {0, 200, 243, 478}, kScreen, kMargin, kStep).axis,
              SlideAxis::None);
}

}  // namespace
