// Real drags of MainWindow's captioned panel through the system's own move loop: the stretch to full
// height at the sides, the height given back when it leaves them, and the height kept for that
// whichever way the move began.
#include "docking_fixture.h"

namespace {

constexpr int kTaskbarHeight = 30;
constexpr int kFullHeight = kScreenHeight - kTaskbarHeight;
constexpr int kCaptionY = 10;  // on the skin's caption band, clear of its buttons

TEST_F(DockedPanelTest, DraggedToASideItTakesTheFullHeightAndDraggedBackItsOwnHeight) {
    const FakeTaskbar taskbar(kTaskbarHeight);
    const POINT grab{kPanelPlace.x + 60, kPanelPlace.y + kCaptionY};
    struct Case {
        const char* what;
        // At the right edge the first snap keeps the width it read; the system then widens the window
        // to its minimum track width, and the next move past the edge takes that width in.
        std::vector<POINT> toTheSide;
        bool right;
        int backBy;  // how far the pointer then takes it back inward
    };
    const Case cases[] = {
        {"left edge", {{400, grab.y}, {200, grab.y}, {40, grab.y}, {30, grab.y}}, false, 300},
        {"right edge", {{800, grab.y}, {1200, grab.y}, {1420, grab.y}, {1430, grab.y}, {1440, grab.y}}, true, -300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != cases) DockPanel();
        DragCaption(grab, c.toTheSide);
        // Every size write pulls the window up to its minimum track size, the snap's too.
        const int width = framework::GetWidth(panel_);
        EXPECT_EQ(width, kMinTrackWidth);
        EXPECT_EQ(framework::GetLeft(panel_), c.right ? kScreenWidth - width : 0);
        EXPECT_EQ(framework::GetTop(panel_), 0);
        EXPECT_EQ(framework::GetHeight(panel_), kFullHeight);
        EXPECT_EQ(DockingState.savedHeight, kWindowHeight);

        const int left = framework::GetLeft(panel_);
        const POINT onCaption{left + 60, kCaptionY};
        DragCaption(onCaption, {{onCaption.x + c.backBy / 2, kCaptionY}, {onCaption.x + c.backBy, kCaptionY}});
        EXPECT_EQ(framework::GetLeft(panel_), left + c.backBy);
        EXPECT_EQ(framework::GetTop(panel_), 0);
        EXPECT_EQ(framework::GetHeight(panel_), kMinTrackHeight) << "the saved 478, pulled up to the minimum";
    }
}

// Moves the pointer from where it is, as the keyboard move loop puts it on the caption itself.
void MoveCursorBy(int dx, int dy) {
    POINT at;
    GetCursorPos(&at);
    MoveCursorTo(at.x + dx, at.y + dy);
}

// The Move command of the system menu: no button is down at any time, so only the window's own
// thread can tell that a move began and keep the height to give back.
TEST_F(DockedPanelTest, AMoveFromTheSystemMenuGivesTheHeightBackToo) {
    const FakeTaskbar taskbar(kTaskbarHeight);
    const auto move = [this](int dx) {
        HWND panel = panel_.window;
        PlayHand({[panel] { PostMessageW(panel, WM_SYSCOMMAND, SC_MOVE, 0); },
                  [dx] { MoveCursorBy(dx / 2, 0); },
                  [dx] { MoveCursorBy(dx - dx / 2, 0); },
                  [panel] { PostMessageW(panel, WM_KEYDOWN, VK_RETURN, 0); }});
    };
    move(-kPanelPlace.x - 40);
    EXPECT_EQ(framework::GetLeft(panel_), 0);
    EXPECT_EQ(framework::GetHeight(panel_), kFullHeight);
    EXPECT_EQ(DockingState.savedHeight, kWindowHeight);

    move(300);
    EXPECT_EQ(framework::GetLeft(panel_), 300);
    EXPECT_EQ(framework::GetTop(panel_), 0);
    EXPECT_EQ(framework::GetHeight(panel_), kMinTrackHeight);
}

}  // namespace
