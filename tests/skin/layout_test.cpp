// Frame geometry and the caption buttons' press, as plain values.
#include <gtest/gtest.h>


#include "skin/library/frame_layout.h"
#include "skin/library/palettes.h"

namespace {

using skin::Button;

// The metrics are copied once, on the first call, and the reference stays valid for the rest of
// the run, so tests may hold on to it.
const skin::SkinMetrics& ToolMetrics() {
    static const skin::SkinMetrics metrics = skin::BuiltInSkin(2)->metrics;
    return metrics;
}

}  // namespace

// Guards the fit between the skin's frame and a window of fixed size: a thicker border or caption
// would cut into the panel, and a thinner one would uncover background beside it.
TEST(FrameLayout, ToolWindowKeepsItsPanelVisible) {
    // MainWindow is 243 x 478 and its panel shows from (2, 2) to (236, 448) of the client area, with
    // the see-through strip below it.
    const skin::FrameLayout layout = skin::LayoutFrame(ToolMetrics(), {}, 243, 478);
    const skin::Box client = layout.client();
    // Of the 243 columns the frame may take from 3 to 7 in all, which leaves 240 to 236 for the
    // client. Of the 478 rows it must take exactly 22, which leaves 456.
    EXPECT_GE(client.Width(), 236);
    EXPECT_EQ(client.Height(), 456) << "the strip below the help text shows whole";
    // No white of the window's background beside the 240 x 456 panel.
    EXPECT_LE(client.Width(), 240);
    EXPECT_LE(client.Height(), 456);
}

TEST(FrameLayout, HitTestFindsEachPart) {
    const skin::FrameStyle style;
    const skin::FrameLayout layout = skin::LayoutFrame(ToolMetrics(), style, 243, 478);
    // Right and bottom lie one past the last pixel, and the division rounds down for these
    // coordinates, so the midpoint of a box that is not empty falls inside it.
    auto centre = [](const skin::Box& b) { return std::pair{(b.left + b.right) / 2, (b.top + b.bottom) / 2}; };
    struct Case {
        const char* what;
        std::pair<int, int> point;
        int expected;
    };
    // A fixed frame has nothing to grip: its top edge counts as caption and its sides and bottom
    // as plain border. The client's left and top belong to the client, while x 243 is already
    // outside a window 243 wide.
    const Case cases[] = {
        {"close", centre(layout.buttons[0]), skin::kHitClose},
        {"maximise", centre(layout.buttons[1]), skin::kHitMaximise},
        {"minimise", centre(layout.buttons[2]), skin::kHitMinimise},
        {"icon", centre(layout.icon), skin::kHitSystemMenu},
        {"title", centre(layout.title), skin::kHitCaption},
        {"top edge of a fixed frame", {120, 0}, skin::kHitCaption},
        {"left frame", {0, 200}, skin::kHitBorder},
        {"bottom frame", {120, 477}, skin::kHitBorder},
        {"client", {layout.left, layout.top}, skin::kHitClient},
        {"outside", {243, 10}, skin::kHitNowhere},
    };
    for (const Case& c : cases)
        EXPECT_EQ(skin::HitTest(layout, style, c.point.first, c.point.second), c.expected) << c.what;
    // Right to left: close, maximise, minimise, none overlapping, all inside the caption band.
    EXPECT_GT(layout.buttons[0].left, layout.buttons[1].right - 1);
    // With right one past the last column, left > right - 1 lets two buttons touch but not
    // overlap: a button that ends at 200 has 199 as its last column, and its neighbour may begin
    // at 200.
    EXPECT_GT(layout.buttons[1].left, layout.buttons[2].right - 1);
    EXPECT_GE(layout.buttons[2].left, layout.title.right);
    for (const skin::Box& b : layout.buttons) EXPECT_LE(b.bottom, ToolMetrics().caption);
}

// The window is 300 x 200, so its last column is 299 and its last row 199. The same points along
// the edges that a fixed frame reports as caption or border become sizing grips here.
TEST(FrameLayout, SizableFrameGripsAtEdgesAndCorners) {
    skin::FrameStyle style;
    style.sizable = true;
    const skin::FrameLayout layout = skin::LayoutFrame(ToolMetrics(), style, 300, 200);
    // A corner wins over the two edges that meet in it: 0,0 is on both the top and the left edge
    // and must answer top left. At y 10 the pointer is past the top grip and in the caption again.
    const struct {
        int x, y, expected;
    } cases[] = {
        {0, 0, skin::kHitTopLeft},       {299, 0, skin::kHitTopRight},   {0, 199, skin::kHitBottomLeft},
        {299, 199, skin::kHitBottomRight}, {150, 0, skin::kHitTop},      {150, 199, skin::kHitBottom},
        {0, 100, skin::kHitLeft},        {299, 100, skin::kHitRight},    {150, 10, skin::kHitCaption},
    };
    for (const auto& c : cases) EXPECT_EQ(skin::HitTest(layout, style, c.x, c.y), c.expected) << c.x << "," << c.y;
    // A maximised window is not resized by its edges, so the top row that answered kHitTop just
    // above must now drag the caption, even with sizable still set.
    style.maximised = true;
    EXPECT_EQ(skin::HitTest(layout, style, 150, 0), skin::kHitCaption);
}

TEST(FrameLayout, ButtonsFollowTheStyle) {
    // The two orders differ. A style is written as system menu, minimise box, maximise box, close
    // disabled, while present and enabled follow the buttons: close, maximise, minimise. So the
    // style {true, false, true} lacks the minimise box, and it is the last entry of enabled that
    // turns false.
    struct Case {
        const char* what;
        skin::FrameStyle style;
        bool present[3];
        bool enabled[3];
    };
    // The two boxes go together on the screen: with one of them absent both buttons still show and
    // the absent one is disabled, and with both absent neither shows. Without a system menu there
    // are no buttons at all, whatever the boxes say.
    const Case cases[] = {
        {"all", {}, {true, true, true}, {true, true, true}},
        {"no minimise box", {true, false, true}, {true, true, true}, {true, true, false}},
        {"no boxes", {true, false, false}, {true, false, false}, {true, false, false}},
        {"no system menu", {false, true, true}, {false, false, false}, {false, false, false}},
        {"close disabled", {true, true, true, true}, {true, true, true}, {false, true, true}},
    };
    for (const Case& c : cases) {
        const skin::FrameLayout layout = skin::LayoutFrame(ToolMetrics(), c.style, 243, 478);
        // A button that is not shown keeps its place in the array as an empty box, so an index
        // means the same button in every style.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(!layout.buttons[i].Empty(), c.present[i]) << c.what << " button " << i;
            EXPECT_EQ(layout.enabled[i], c.enabled[i]) << c.what << " button " << i;
        }
        if (!c.style.systemMenu) {
            EXPECT_TRUE(layout.icon.Empty()) << c.what;
        }
    }
}

// Each style starts as a copy of fixed and changes one member, so a difference in the entries
// comes from that member alone.
TEST(FrameLayout, WindowMenuEntriesFollowTheWindowsState) {
    skin::FrameStyle fixed;  // MainWindow's: both boxes, a fixed border
    skin::FrameStyle maximised = fixed;
    maximised.maximised = true;
    skin::FrameStyle sizable = fixed;
    sizable.sizable = true;
    skin::FrameStyle noMaximiseBox = fixed;
    noMaximiseBox.maximiseBox = false;
    struct Case {
        const char* what;
        skin::FrameStyle style;
        skin::WindowMenuEntries entries;  // restore, move, size, minimise, maximise
    };
    // Maximising swaps restore for maximise and takes away move, while minimise stays. Size needs
    // a sizable border, so the fixed normal window does not offer it.
    const Case cases[] = {
        {"normal, fixed border", fixed, {false, true, false, true, true}},
        {"normal, sizable", sizable, {false, true, true, true, true}},
        {"maximised", maximised, {true, false, false, true, false}},
        {"no maximise box", noMaximiseBox, {false, true, false, true, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(skin::EntriesFor(c.style), c.entries) << c.what;
}

TEST(FrameLayout, TitleLiesBetweenIconAndButtons) {
    // When the icon and the buttons use up the width, the title must come out empty and not with
    // its right edge left of its left edge.
    EXPECT_TRUE(skin::LayoutFrame(ToolMetrics(), {}, 100, 300).title.Empty()) << "no room between them";
    for (int width : {200, 243, 800}) {
        const skin::FrameLayout layout = skin::LayoutFrame(ToolMetrics(), {}, width, 300);
        EXPECT_EQ(layout.title.left, layout.icon.right + ToolMetrics().titleGap) << width;
        // Button 2, minimise, is the leftmost of the three, so it is the one the title must stop
        // before.
        EXPECT_LE(layout.title.right, layout.buttons[2].left) << width;
        EXPECT_GE(layout.title.right, layout.title.left) << width;
    }
    const skin::FrameLayout wide = skin::LayoutFrame(ToolMetrics(), {}, 800, 300);
    // Only the wide window pins the right edge exactly. There the title reaches up to the gap
    // before the minimise button; for the other widths the loop asks only that it stays clear of
    // it.
    EXPECT_EQ(wide.title.right, wide.buttons[2].left - ToolMetrics().titleGap);
}

// A press is a plain value passed from step to step: PressButton starts it, MovePressed returns it
// updated for the pointer's place, and ReleasePressed answers which command to run, or None. No
// window or mouse capture is needed to test it.
TEST(ButtonPress, CommandRunsOnlyWhenReleasedOverThePressedButton) {
    skin::FrameStyle style;
    // With the maximise box still there, the minimise button stays in the layout but is disabled,
    // which gives the last row a visible button that must not react.
    style.minimiseBox = false;
    const skin::FrameLayout layout = skin::LayoutFrame(ToolMetrics(), style, 243, 478);
    struct Case {
        const char* what;
        Button pressed, movedTo, releasedOver, runs;
        bool showsPressed;
    };
    // The release counts only over the button that took the press: a press on maximise let go over
    // close runs neither of them.
    const Case cases[] = {
        {"click", Button::Close, Button::Close, Button::Close, Button::Close, true},
        {"dragged off and released", Button::Close, Button::None, Button::None, Button::None, false},
        {"dragged to another button", Button::Maximise, Button::Close, Button::Close, Button::None, false},
        {"dragged off and back", Button::Maximise, Button::Maximise, Button::Maximise, Button::Maximise, true},
        {"disabled button", Button::Minimise, Button::Minimise, Button::Minimise, Button::None, false},
    };
    for (const Case& c : cases) {
        skin::ButtonPress press = skin::PressButton(c.pressed, layout);
        press = skin::MovePressed(press, c.movedTo);
        // Here over tells whether the button looks pushed in. It drops when the pointer leaves the
        // pressed button, and for a disabled one it stays false even with the pointer on it.
        EXPECT_EQ(press.over, c.showsPressed) << c.what;
        EXPECT_EQ(skin::ReleasePressed(press, c.releasedOver), c.runs) << c.what;
    }
}
