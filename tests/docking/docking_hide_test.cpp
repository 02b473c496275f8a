// Auto-hide driven by the real cursor: hiding after the mouse leaves, showing from the strip, the
// foreground rules, and a slide that turns round.
#include <algorithm>

#include "docking_fixture.h"
#include "framework/subclass.h"

namespace {

constexpr int kHiddenLeft = kMargin - kWindowWidth;        // at the left edge: the right side at x = 30
constexpr int kHiddenRight = 1600 - kMargin;                // at the right edge: the left side at x = 1570
constexpr int kHiddenTop = kMargin - kWindowHeight;         // at the top edge: the bottom at y = 30
constexpr DWORD kActivationGraceMs = 100;

TEST_F(DockedWindowTest, HidesAtAnEdgeOnceTheMouseLeavesAndShowsFromTheStrip) {
    struct Case {
        const char* what;
        POINT start, hidden, onStrip;
    };
    const Case cases[] = {
        {"left edge", {0, 100}, {kHiddenLeft, 100}, {10, 300}},
        {"right edge", {1600 - kWindowWidth, 100}, {kHiddenRight, 100}, {1590, 300}},
        {"top edge", {600, 0}, {600, kHiddenTop}, {700, 10}},
        {"top-left corner: to the left", {0, 0}, {kHiddenLeft, 0}, {10, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const framework::Component window = Dock(c.start.x, c.start.y);
        HoverThenLeave(window);
        const DWORD left = GetTickCount();
        EXPECT_TRUE(WaitForPlace(window, c.hidden.x, c.hidden.y));
        EXPECT_GE(GetTickCount() - left, static_cast<DWORD>(kHideDelayMs));
        EXPECT_EQ(framework::GetWidth(window), kWindowWidth);

        SetCursorPos(c.onStrip.x, c.onStrip.y);
        EXPECT_TRUE(WaitForPlace(window, c.start.x, c.start.y));
        Undock();
    }
}

TEST_F(DockedWindowTest, AnotherWindowOfOursInFrontKeepsItShown) {
    const framework::Component window = Dock(0, 100);
    const framework::Component other = MakeWindow(900, 300, 200, 200);
    const WindowPlace place = PlaceOf(window);
    SetCursorPos(place.left + 100, place.top + 100);
    ASSERT_TRUE(PumpUntil([] { return DockingState.state == DockingPhase::Hovered; }));
    SetForegroundWindow(other.window);
    SetCursorPos(kParkedCursor.x, kParkedCursor.y);
    PumpFor(300);
    EXPECT_EQ(framework::GetLeft(window), 0);
    EXPECT_EQ(DockingState.state, DockingPhase::Hovered);

    // With the docked window itself in front, the same leave hides it.
    SetForegroundWindow(window.window);
    EXPECT_TRUE(WaitForPlace(window, kHiddenLeft, 100));
}

// Acts once, as soon as a hiding slide has taken the window past a point at the left edge: what the
// user might do in the middle of a slide.
class MidSlide {
public:
    using Action = void (*)(HWND window, int left);
    MidSlide(HWND window, int atLeft, Action action) : window_(window) {
        atLeft_ = atLeft;
        action_ = action;
        done_ = false;
        leftmost_ = 0;
        previous_ = reinterpret_cast<WNDPROC>(SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG>(&Spy)));
    }
    ~MidSlide() { SetWindowLongA(window_, GWL_WNDPROC, reinterpret_cast<LONG>(previous_)); }
    MidSlide(const MidSlide&) = delete;
    MidSlide& operator=(const MidSlide&) = delete;
    static bool done() { return done_; }
    static int leftmost() { return leftmost_; }

private:
    static LRESULT CALLBACK Spy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_WINDOWPOSCHANGED) {
            const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
            leftmost_ = std::min(leftmost_, pos->x);
            if (!done_ && pos->x <= atLeft_) {
                done_ = true;
                action_(hwnd, pos->x);
            }
        }
        return CallWindowProcA(previous_, hwnd, message, wParam, lParam);
    }

    HWND window_;
    static inline WNDPROC previous_ = nullptr;
    static inline int atLeft_ = 0;
    static inline Action action_ = nullptr;
    static inline bool done_ = false;
    static inline int leftmost_ = 0;
};

TEST_F(DockedWindowTest, MouseComingBackDuringAHidingSlideTurnsItRound) {
    const framework::Component window = Dock(0, 100);
    const MidSlide spy(window.window, -75, [](HWND, int left) { SetCursorPos(left + 100, 300); });
    HoverThenLeave(window);
    ASSERT_TRUE(PumpUntil([] { return MidSlide::done(); }));
    EXPECT_TRUE(WaitForPlace(window, 0, 100));
    PumpFor(100);
    EXPECT_EQ(framework::GetLeft(window), 0);
    EXPECT_LE(MidSlide::leftmost(), -75);
    EXPECT_GT(MidSlide::leftmost(), kHiddenLeft);
}

// Taken away from every edge mid-slide (a drag, another program's move): the slide ends there, and
// the monitor goes on docking once the window is back at an edge.
TEST_F(DockedWindowTest, ASlideThatFindsTheWindowAtNoEdgeEnds) {
    const framework::Component window = Dock(0, 100);
    {
        const MidSlide spy(window.window, -50, [](HWND hwnd, int) {
            SetWindowPos(hwnd, nullptr, 600, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        });
        HoverThenLeave(window);
        ASSERT_TRUE(PumpUntil([] { return MidSlide::done(); }));
        EXPECT_TRUE(PumpUntil([] { return DockingState.slideBusy == 0; }, 1000)) << "the slide goes on passing";
        EXPECT_EQ(DockingState.state, DockingPhase::Idle);
        EXPECT_TRUE(WaitForPlace(window, 600, 300, 0));
    }
    SetWindowPos(window.window, nullptr, 0, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    HoverThenLeave(window);
    EXPECT_TRUE(WaitForPlace(window, kHiddenLeft, 100));
}

// The game keeps the keyboard: neither the hiding slide nor the showing one activates the tool
// while another program's window is in front. (Windows' own foreground rules would refuse most
// such activations; Wine grants them, so this fails without the check.)
TEST_F(DockedWindowTest, WithTheGameInFrontNoSlideTakesTheForeground) {
    const framework::Component window = Dock(0, 100);
    const OtherProcessWindow game;
    ASSERT_TRUE(PumpUntil([&] { return game.InFront(); }, 10000));

    HoverThenLeave(window);
    EXPECT_TRUE(WaitForPlace(window, kHiddenLeft, 100));
    PumpFor(kActivationGraceMs);
    EXPECT_TRUE(game.InFront());

    SetCursorPos(10, 300);
    EXPECT_TRUE(WaitForPlace(window, 0, 100));
    PumpFor(kActivationGraceMs);
    EXPECT_TRUE(game.InFront());
}

TEST_F(DockedWindowTest, WithOurWindowInFrontTheShownWindowIsActivated) {
    const framework::Component window = Dock(0, 100);
    HoverThenLeave(window);
    ASSERT_TRUE(WaitForPlace(window, kHiddenLeft, 100));
    const framework::Component other = MakeWindow(900, 300, 200, 200);
    SetForegroundWindow(other.window);

    SetCursorPos(10, 300);
    EXPECT_TRUE(WaitForPlace(window, 0, 100));
    EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == window.window; }));
}

// Maximised smaller than the screen, so that the pointer can leave it while it sits at the edge.
constexpr SIZE kMaximisedSize{400, 500};
LRESULT CALLBACK SmallMaximisedSize(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = framework::CallBeneath(SmallMaximisedSize, hwnd, message, wParam, lParam);
    if (message == WM_GETMINMAXINFO) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMaxPosition = {0, 0};
        info->ptMaxSize = {kMaximisedSize.cx, kMaximisedSize.cy};
    }
    return result;
}

TEST_F(DockedWindowTest, AMaximisedWindowStaysWhereTheSystemPutItUntilRestored) {
    // A window never shown before: under Wine with no window manager, the maximise of a window the
    // earlier cases had used was undone at once (seen); a new one stays maximised.
    const framework::Component window = MakeHiddenWindow(0, 100);
    ASSERT_TRUE(framework::Subclass(window.window, SmallMaximisedSize));
    ASSERT_EQ(Enable(window), 1);
    ShowWindow(window.window, SW_SHOW);
    SetForegroundWindow(window.window);
    // As the caption's button or the window menu asks.
    SendMessageA(window.window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    PumpFor(50);
    ASSERT_TRUE(IsZoomed(window.window));
    ASSERT_EQ(framework::GetWidth(window), kMaximisedSize.cx);
    HoverThenLeave(window);
    PumpFor(kHideDelayMs + 400);
    EXPECT_EQ(framework::GetLeft(window), 0) << "at the left edge, but maximised: not slid out";
    EXPECT_EQ(framework::GetTop(window), 0);

    SendMessageA(window.window, WM_SYSCOMMAND, SC_RESTORE, 0);
    PumpFor(50);
    EXPECT_EQ(framework::GetTop(window), 100);
    HoverThenLeave(window);
    EXPECT_TRUE(WaitForPlace(window, kHiddenLeft, 100)) << "restored, it docks again";
}

TEST_F(DockedWindowTest, PressingTheLeftButtonOnTheWindowKeepsItsHeight) {
    const framework::Component window = Dock(300, 200);
    DockingState.savedHeight = 0;
    SetCursorPos(400, 300);
    ASSERT_TRUE(PumpUntil([] { return DockingState.state == DockingPhase::Hovered; }));
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    EXPECT_TRUE(PumpUntil([] { return DockingState.savedHeight == kWindowHeight; }, 1000));
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    EXPECT_EQ(framework::GetTop(window), 200);
}

}  // namespace
