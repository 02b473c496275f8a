#include <gtest/gtest.h>

#include "effects/edge_resizing.h"
#include "effects/effects.h"
#include "events/intercept.h"
#include "events/test_windows.h"
#include "framework/component.h"

using framework::ByteSet;
using test_windows::MessageRecorder;
using test_windows::TestWindow;

namespace {

// Gives each test a fresh window with edge resizing enabled once. The window is declared before
// `effects`, so it exists first and is destroyed last.
class EdgeResizing : public ::testing::Test {
protected:
    void SetUp() override {
        test_windows::EnsureInterceptor();
        // The state is global and outlives a test: a zone or saved pointer left by the one before
        // would decide the first press or restore here.
        resizingState = ResizingState{};
        MessageRecorder::Reset();
        // The sizing loop itself is not under test here: the press is seen where the window gets it.
        MessageRecorder::answers()[WM_NCLBUTTONDOWN] = 0;
        // Installed before the resizing is enabled; the tests count on the recorder seeing only
        // the presses that the handlers let through.
        MessageRecorder::Install(window.handle());
        effects.EnableEdgeResizing(window.component());
    }

    framework::Component component() const { return window.component(); }
    // SendMessageW returns after the handlers have run, so zone and pointer can be checked at once
    // without pumping messages. The point is in client coordinates, and the real cursor stays
    // where it is.
    void MoveTo(int x, int y) { SendMessageW(window.handle(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }
    void Press(int x, int y) { SendMessageW(window.handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
    ByteSet Pointer() const { return framework::GetMousePointer(component()); }
    int DragToMove() const { return framework::GetDragToMove(component()); }

    TestWindow window;
    特效类 effects;
};

}  // namespace

TEST(EdgeResizingAlone, WithNoInterceptionObjectTheWindowIsLeftAsItIs) {
    UseInterceptor(nullptr);
    const TestWindow window;
    const LONG style = GetWindowLongW(window.handle(), GWL_STYLE);
    特效类 effects;
    effects.EnableEdgeResizing(window.component());
    EXPECT_EQ(GetWindowLongW(window.handle(), GWL_STYLE), style);
    EXPECT_EQ(framework::GetBorderStyle(window.component()), framework::kBorderFixed);
    test_windows::EnsureInterceptor();
}

TEST_F(EdgeResizing, TakesTheBorderAwayAndRegistersBothHandlersOnEveryCall) {
    EXPECT_EQ(framework::GetBorderStyle(component()), framework::kBorderNone);
    EXPECT_EQ(GetWindowLongW(window.handle(), GWL_STYLE) & WS_CAPTION, 0);
    EXPECT_EQ(framework::GetWidth(component()), 243);
    // Positions count from 1, hence the `position - 1` below.
    const auto position = static_cast<std::size_t>(interceptorObject->AttachWindow(window.handle()));
    const auto leftDown = reinterpret_cast<HandlerAddress>(&ResizeOnLeftDown);
    const auto mouseMove = reinterpret_cast<HandlerAddress>(&ResizeOnMouseMove);
    EXPECT_EQ(InterceptRegistry[position - 1].leftDownHandlers, (HandlerList{0, leftDown}));
    EXPECT_EQ(InterceptRegistry[position - 1].mouseMoveHandlers, (HandlerList{0, mouseMove}));

    // A second call appends both handlers again after the leading 0 instead of recognising the
    // ones already there.
    effects.EnableEdgeResizing(component());
    EXPECT_EQ(InterceptRegistry[position - 1].leftDownHandlers, (HandlerList{0, leftDown, leftDown}));
    EXPECT_EQ(InterceptRegistry[position - 1].mouseMoveHandlers, (HandlerList{0, mouseMove, mouseMove}));
    EXPECT_EQ(framework::GetBorderStyle(component()), framework::kBorderNone);
}

TEST_F(EdgeResizing, EachZoneShowsItsArrowAndAPressThereStartsItsResize) {
    struct Case {
        int x, y;
        std::uint8_t shape;  // 0: the window's own pointer
        WPARAM hitTest;      // 0: no resize
    };
    // The window is 243 wide, so x 240 with y 3 lies in the right and top bands at once and gives
    // the top-right corner. The interior comes last, to show that the window's own pointer returns
    // after eight arrows.
    const Case cases[] = {
        {2, 2, 11, HTTOPLEFT},      {120, 1, 10, HTTOP},      {240, 3, 9, HTTOPRIGHT},
        {241, 200, 12, HTRIGHT},    {238, 474, 11, HTBOTTOMRIGHT}, {120, 476, 10, HTBOTTOM},
        {5, 473, 9, HTBOTTOMLEFT},  {0, 200, 12, HTLEFT},     {120, 240, 0, 0},
    };
    // Set after enabling, and the first move goes to a corner: {1} can only come back if a move
    // that enters a zone captures it too.
    framework::SetMousePointer(component(), {1});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        MessageRecorder::seen().clear();
        MoveTo(c.x, c.y);
        EXPECT_EQ(Pointer(), c.shape ? ByteSet{c.shape} : ByteSet{1});
        Press(c.x, c.y);
        const auto resizes = MessageRecorder::Seen(window.handle(), WM_NCLBUTTONDOWN);
        if (c.hitTest) {
            ASSERT_EQ(resizes.size(), 1u);
            EXPECT_EQ(resizes[0].wParam, c.hitTest);
            EXPECT_EQ(resizes[0].lParam, 0);
        } else {
            EXPECT_TRUE(resizes.empty());
        }
        // Moves always reach the window; a press does only when it did not become a resize.
        EXPECT_EQ(MessageRecorder::Seen(window.handle(), WM_MOUSEMOVE).size(), 1u);
        EXPECT_EQ(MessageRecorder::Seen(window.handle(), WM_LBUTTONDOWN).size(), c.hitTest ? 0u : 1u);
    }
}

// The second press is made in the middle of the window, yet it resizes from the top-left because
// the last move was to (0, 0).
TEST_F(EdgeResizing, PressUsesTheZoneOfTheLastMoveNotThePressPoint) {
    Press(0, 0);
    EXPECT_TRUE(MessageRecorder::Seen(window.handle(), WM_NCLBUTTONDOWN).empty()) << "no move yet: interior";
    MoveTo(0, 0);
    Press(120, 240);
    const auto resizes = MessageRecorder::Seen(window.handle(), WM_NCLBUTTONDOWN);
    ASSERT_EQ(resizes.size(), 1u);
    EXPECT_EQ(resizes[0].wParam, static_cast<WPARAM>(HTTOPLEFT));
}

TEST_F(EdgeResizing, WindowsOwnPointerAndDragToMoveComeBackInTheInterior) {
    framework::SetMousePointer(component(), {2});
    framework::SetDragToMove(component(), 1);
    MoveTo(120, 240);
    EXPECT_EQ(resizingState.savedPointer, ByteSet{2});
    EXPECT_EQ(resizingState.savedDragMove, 1);
    EXPECT_EQ(Pointer(), ByteSet{2});
    EXPECT_EQ(DragToMove(), 1);

    // 240 is 3 pixels short of the width 243. Drag-to-move goes to 0 while the arrow shows and
    // gets its saved value back in the interior.
    MoveTo(240, 100);  // into the right band
    EXPECT_EQ(Pointer(), ByteSet{12});
    EXPECT_EQ(DragToMove(), 0);

    // Moving on inside the band writes nothing: a value put there meanwhile stays.
    framework::SetDragToMove(component(), 7);
    MoveTo(241, 300);
    EXPECT_EQ(Pointer(), ByteSet{12});
    EXPECT_EQ(DragToMove(), 7);

    MoveTo(120, 240);
    EXPECT_EQ(Pointer(), ByteSet{2});
    EXPECT_EQ(DragToMove(), 1);
    // The arrow 12 shown in the band must not have replaced the saved {2}, or the next return
    // would restore an arrow.
    EXPECT_EQ(resizingState.savedPointer, ByteSet{2});
}

// With an empty pointer set neither value is captured, so the 1 is not saved and leaving the band
// writes back the empty set and 0.
TEST_F(EdgeResizing, DefaultPointerIsNeverCapturedSoDragToMoveComesBackAsZero) {
    framework::SetDragToMove(component(), 1);
    MoveTo(120, 240);
    EXPECT_TRUE(resizingState.savedPointer.empty());
    EXPECT_EQ(resizingState.savedDragMove, 0);
    MoveTo(240, 100);
    EXPECT_EQ(Pointer(), ByteSet{12});
    MoveTo(120, 240);
    EXPECT_TRUE(Pointer().empty());
    EXPECT_EQ(DragToMove(), 0);
}

// Shapes 9 to 12 are the arrows the handlers set themselves, so finding one is no proof that it is
// the window's own.
TEST_F(EdgeResizing, SizingShapeOfTheWindowsOwnIsNeverCaptured) {
    for (std::uint8_t shape : {9, 10, 11, 12}) {
        SCOPED_TRACE(static_cast<int>(shape));
        framework::SetMousePointer(component(), {shape});
        framework::SetDragToMove(component(), 1);
        MoveTo(120, 240);
        EXPECT_TRUE(resizingState.savedPointer.empty());
        EXPECT_EQ(resizingState.savedDragMove, 0);
    }
}

// The move arrives at the first window but is measured against the second: 230 lies beyond its
// width of 200, so the zone is the right side and the second window gets the arrow.
TEST_F(EdgeResizing, TwoWindowsShareTheLastEnabledOneButAPressResizesOnlyTheWindowPressed) {
    TestWindow second(200, 200);
    MessageRecorder::Install(second.handle());
    effects.EnableEdgeResizing(second.component());
    // x 230 is interior for the first window's 243 pixels but in the second's right band.
    MoveTo(230, 100);
    EXPECT_EQ(resizingState.zone, 4);
    EXPECT_EQ(framework::GetMousePointer(second.component()), ByteSet{12});
    EXPECT_TRUE(Pointer().empty());

    // The press on the first window starts no resize of it, so the window gets it.
    Press(230, 100);
    EXPECT_TRUE(MessageRecorder::Seen(window.handle(), WM_NCLBUTTONDOWN).empty());
    EXPECT_TRUE(MessageRecorder::Seen(second.handle(), WM_NCLBUTTONDOWN).empty());
    EXPECT_EQ(MessageRecorder::Seen(window.handle(), WM_LBUTTONDOWN).size(), 1u);

    // The same zone, now moved and pressed on the window enabled last, does start a resize.
    SendMessageW(second.handle(), WM_MOUSEMOVE, 0, MAKELPARAM(198, 100));
    SendMessageW(second.handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(198, 100));
    const auto resizes = MessageRecorder::Seen(second.handle(), WM_NCLBUTTONDOWN);
    ASSERT_EQ(resizes.size(), 1u);
    EXPECT_EQ(resizes[0].wParam, static_cast<WPARAM>(HTRIGHT));
    EXPECT_TRUE(MessageRecorder::Seen(second.handle(), WM_LBUTTONDOWN).empty());
}

TEST_F(EdgeResizing, AfterEnablingAComponentThatDoesNotExistPressesGoOnToTheWindow) {
    const framework::Component missing{window.handle(), 42};
    // The case needs an id that is not in use on a window that does exist.
    ASSERT_FALSE(framework::ComponentExists(missing));
    effects.EnableEdgeResizing(missing);
    // Its size reads 0, so every point but the top-left square is the bottom-right corner.
    MoveTo(120, 240);
    EXPECT_EQ(resizingState.zone, 5);
    Press(120, 240);
    EXPECT_TRUE(MessageRecorder::Seen(window.handle(), WM_NCLBUTTONDOWN).empty());
    EXPECT_EQ(MessageRecorder::Seen(window.handle(), WM_LBUTTONDOWN).size(), 1u);
}
