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
    const int taskbar = 30, full = kScreenHeight - taskbar;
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
            AdjustMovingRectangle(c.proposed, c.place, kScreenWidth, kScreenHeight, taskbar, c.saved);
        EXPECT_EQ(a.rect, c.expected);
        EXPECT_EQ(a.restoresSavedHeight, c.restores);
    }
}

TEST(DockingMoving, TaskbarHeight) {
    EXPECT_EQ(TaskbarHeightFrom(std::nullopt), 30);
    EXPECT_EQ(TaskbarHeightFrom(RECT{0, 860, 1600, 900}), 40);
    // Wine's desktop keeps a hidden "Shell_TrayWnd" with an empty rectangle: its height is 0.
    EXPECT_EQ(TaskbarHeightFrom(RECT{0, 0, 0, 0}), 0);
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
        EXPECT_EQ(AtEdge(c.place, kScreenWidth), c.atEdge);
        EXPECT_EQ(IsHidden(c.place, kScreenWidth, kMargin), c.hidden);
        EXPECT_EQ(KeepsHeightToGiveBack(c.place, kScreenWidth, kMargin, full), c.keepsHeight);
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
        EXPECT_EQ(ChooseMonitorAction(c.state, c.place, kScreenWidth, kMargin, full, c.button), c.expected);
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
SlideRun RunSlide(DockingPhase state, WindowPlace place) {
    for (int passes = 1; passes < 1000; ++passes) {
        const SlideMove move = NextSlideMove(state, place, kScreenWidth, kMargin, kStep);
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
    };
    const std::vector<Case> cases = {
        // S + 1 = 25 a pass sideways, S + 3 = 27 up, trunc(S + H / W) = 26 down.
        {"hide left", P::Left, {0, 100, 243, 478}, {-213, 100, 243, 478}, 9},
        {"hide right", P::Left, {1357, 100, 243, 478}, {1570, 100, 243, 478}, 9},
        {"hide up", P::Left, {600, 0, 243, 478}, {600, -448, 243, 478}, 17},
        {"corner hides left", P::Left, {0, 0, 243, 478}, {-213, 0, 243, 478}, 9},
        {"show left", P::Hovered, {-213, 100, 243, 478}, {0, 100, 243, 478}, 9},
        {"show right", P::Hovered, {1570, 100, 243, 478}, {1357, 100, 243, 478}, 9},
        {"show down", P::Hovered, {600, -448, 243, 478}, {600, 0, 243, 478}, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SlideRun run = RunSlide(c.state, c.start);
        EXPECT_EQ(run.end.left, c.end.left);
        EXPECT_EQ(run.end.top, c.end.top);
        EXPECT_EQ(run.passes, c.passes);
    }
}

TEST(DockingSlide, OnePassArithmetic) {
    // Truncation toward zero: -448 + 478 / 243 + 24 = -422.03 becomes -422.
    SlideMove down = NextSlideMove(DockingPhase::Hovered, {600, -448, 243, 478}, kScreenWidth, kMargin, kStep);
    EXPECT_EQ(down.axis, SlideAxis::Top);
    EXPECT_EQ(down.target, -422);
    // A window wider than high moves the step alone.
    down = NextSlideMove(DockingPhase::Hovered, {600, -10, 500, 40}, kScreenWidth, kMargin, kStep);
    EXPECT_EQ(down.target, 14);
    // Exactly on the strip's limit is not yet past it at the left and right, but is at the top.
    EXPECT_FALSE(SlidePassesLimit({SlideAxis::Left, 0, -213, SlideStop::Below}, -213));
    EXPECT_TRUE(SlidePassesLimit({SlideAxis::Top, 0, -448, SlideStop::AtOrBelow}, -448));
    EXPECT_FALSE(SlidePassesLimit({SlideAxis::Left, 0, 1570, SlideStop::Above}, 1570));
    // Away from every edge nothing moves; a state with nothing pending moves nothing either.
    EXPECT_EQ(NextSlideMove(DockingPhase::Left, {600, 200, 243, 478}, kScreenWidth, kMargin, kStep).axis,
              SlideAxis::None);
    EXPECT_EQ(NextSlideMove(DockingPhase::Idle, {0, 200, 243, 478}, kScreenWidth, kMargin, kStep).axis,
              SlideAxis::None);
}

}  // namespace
