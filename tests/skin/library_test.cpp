// SkinH_EL.dll in this process: what it draws on real windows, read back from their pixels, and how
// its caption buttons answer. Mouse messages are posted, so nothing here needs the real pointer.
#include <gtest/gtest.h>

#include <functional>

#include "framework/files.h"
#include "resources/resource_ids.h"
#include "skinned_window.h"
#include "support/translucency.h"

using namespace skintest;

namespace {

// Attaches a skin through the DLL's own exports, makes real windows and compares their pixels and
// client areas with the skin's colours and metrics. LayoutOf gives the boxes a window should have,
// and WindowPixel shows what is drawn there. A button press is played by PressAndRelease and the
// timer callback WhilePressed, which share one global script, so only one press can run at a time.
// The attached skin and the aero setting outlast a test, so SetUp puts both back before each one.
struct ClientPlace {
    POINT origin;  // the client area's top-left corner relative to the window's
    SIZE size;
    friend bool operator==(const ClientPlace& a, const ClientPlace& b) {
        return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.cx == b.size.cx && a.size.cy == b.size.cy;
    }
};

ClientPlace ClientPlaceOf(HWND hwnd) {
    RECT window, client;
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    // Turns the client area's corner into screen coordinates and subtracts the window's own: a
    // window at (40, 40) whose client area starts at (43, 64) gives (3, 24). A client rectangle
    // starts at 0, so its right and bottom are already the size.
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    return {{origin.x - window.left, origin.y - window.top}, {client.right, client.bottom}};
}

POINT Centre(const skin::Box& b) { return {(b.left + b.right) / 2, (b.top + b.bottom) / 2}; }

class SkinnedWindowTest : public testing::Test {
protected:
    void SetUp() override {
        // Checked before the exports are called, since a library that did not load would leave
        // nothing to call. The assertion ends the setup, and the test body is then not run.
        ASSERT_TRUE(BuiltLibrary().attachRes) << "SkinH_EL.dll beside the test";
        ASSERT_EQ(BuiltLibrary().setAero(0), 0);
        ASSERT_EQ(Attach(skin_), 0);
    }
    // The windows stay until the process ends: Wine waits 2 s for a window manager to confirm each
    // captioned window that is hidden or destroyed, and the test screen has none.
    HWND Window(int left, int top) { return CreateTestWindow(left, top); }

    // Both the skin that is attached and the source of the expected colours, so a test that
    // attaches a changed copy must compare with that copy's values.
    skin::Skin skin_ = PlainSkin();
};

// A press on a caption button, posted as the mouse would send it; `during` runs while it is held.
struct PressScript {
    HWND hwnd;
    // Relative to the window's top-left corner, like the press position, and converted only when
    // the messages are posted.
    POINT releaseAt;
    std::function<void()> during;
    // Set by the timer callback, so a test can tell a press that was really held from one whose
    // checks never ran.
    bool ran = false;
};
// A timer callback receives no pointer of the caller's, so the script reaches it through this
// global. It points at a local of PressAndRelease and is valid only while that function pumps
// messages.
PressScript* runningPress = nullptr;

void CALLBACK WhilePressed(HWND, UINT, UINT_PTR id, DWORD) {
    // Timers repeat, so this one is stopped first; otherwise a later tick could run the checks and
    // post the release again.
    KillTimer(nullptr, id);
    PressScript& s = *runningPress;
    s.during();
    s.ran = true;
    // Mouse moves and button releases carry client coordinates, unlike the non-client press. With
    // a client area at (3, 24), the caption point (60, 12) becomes (57, -12), and the negative
    // value survives as a signed 16-bit half of the parameter.
    POINT client = ScreenPoint(s.hwnd, s.releaseAt.x, s.releaseAt.y);
    ScreenToClient(s.hwnd, &client);
    // The move goes first, so the press loop learns where the pointer is before the button comes
    // up.
    PostMessageW(s.hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    PostMessageW(s.hwnd, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
}

void PressAndRelease(HWND hwnd, POINT pressAt, POINT releaseAt, std::function<void()> during) {
    PressScript script{hwnd, releaseAt, std::move(during)};
    runningPress = &script;
    const POINT screen = ScreenPoint(hwnd, pressAt.x, pressAt.y);
    const LPARAM where = MAKELPARAM(screen.x, screen.y);
    // A real non-client press carries the hit-test result, so the window is asked for it first.
    // The press is only posted and begins once the pump below runs, by which time the timer is
    // set.
    PostMessageW(hwnd, WM_NCLBUTTONDOWN, SendMessageW(hwnd, WM_NCHITTEST, 0, where), where);
    // The press loop dispatches this thread's timers while the button is held.
    ASSERT_NE(SetTimer(nullptr, 0, 40, WhilePressed), 0u);
    // Ten times the timer's 40 ms, which leaves time for the press, the checks, the posted release
    // and whatever the button then does.
    PumpFor(400);
    EXPECT_TRUE(script.ran);
    runningPress = nullptr;
}

}  // namespace

TEST_F(SkinnedWindowTest, FrameCaptionAndTitleAreDrawnWhereTheyBelong) {
    HWND hwnd = Window(40, 40);
    const skin::FrameLayout layout = LayoutOf(hwnd, skin_);
    // The window is 300 x 200 with a border of 3 and a caption of 24. The sides take 6 from the
    // width; the caption and bottom border take 27 from the height.
    EXPECT_EQ(ClientPlaceOf(hwnd), (ClientPlace{{3, 24}, {300 - 6, 200 - 27}}));

    const auto& c = skin_.colours;
    // The left edge is read from the outside in, one column per colour: outline at 0, frame at 1,
    // inner frame at 2.
    EXPECT_EQ(WindowPixel(hwnd, 0, 100), ToColorRef(c[skin::kOutline]));
    EXPECT_EQ(WindowPixel(hwnd, 1, 100), ToColorRef(c[skin::kFrame]));
    EXPECT_EQ(WindowPixel(hwnd, 2, 100), ToColorRef(c[skin::kFrameInner]));
    EXPECT_EQ(WindowPixel(hwnd, 150, 199), ToColorRef(c[skin::kOutline]));
    EXPECT_EQ(WindowPixel(hwnd, 150, 198), ToColorRef(c[skin::kFrame]));
    EXPECT_EQ(WindowPixel(hwnd, 1, 12), ToColorRef(c[skin::kCaptionTop]));
    EXPECT_EQ(WindowPixel(hwnd, 150, 0), ToColorRef(c[skin::kOutline]));
    EXPECT_EQ(WindowPixel(hwnd, 10, 30), kClientColour) << "the client area is the window's own";

    // The title's glyphs lie in the title box and nowhere else in the caption.
    const COLORREF title = ToColorRef(c[skin::kTitle]);
    const WindowPicture picture = CaptureWindow(hwnd);
    // Only pixels of exactly the title colour count, so blended glyph edges are ignored. The check
    // needs a skin whose title colour differs from the other colours in the caption, or the button
    // glyphs would be counted as outside.
    int inside = 0, outside = 0;
    for (int y = 0; y < layout.top; ++y)
        for (int x = 0; x < layout.width; ++x)
            if (picture.at(x, y) == title) (layout.title.Contains(x, y) ? inside : outside)++;
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
    // Idle buttons show their glyph on the caption colour.
    const skin::Box& close = layout.buttons[0];
    // One pixel in from the corner misses the glyph, while the centre lies on it.
    EXPECT_EQ(WindowPixel(hwnd, close.left + 1, close.top + 1), ToColorRef(c[skin::kCaptionTop]));
    EXPECT_EQ(WindowPixel(hwnd, Centre(close).x, Centre(close).y), ToColorRef(c[skin::kGlyph]));
}

TEST_F(SkinnedWindowTest, WindowsMadeBeforeAndAfterTheSkinAreBothSkinned) {
    HWND later = Window(360, 40);
    EXPECT_EQ(ClientPlaceOf(later).origin.y, 24);

    // A window made with another skin on is re-framed when this one is attached.
    skin::Skin taller = skin_;
    taller.metrics.caption = 30;
    taller.metrics.border = 5;
    ASSERT_EQ(Attach(taller), 0);
    // Read with no messages pumped in between, so the existing window must have its new frame by
    // the time the attach returns. The client area becomes 290 x 165.
    EXPECT_EQ(ClientPlaceOf(later), (ClientPlace{{5, 30}, {300 - 10, 200 - 35}}));
    HWND newest = Window(360, 260);
    EXPECT_EQ(ClientPlaceOf(newest).origin.x, 5);
}

TEST_F(SkinnedWindowTest, BadSkinBytesAreRefusedAndChangeNothing) {
    HWND hwnd = Window(680, 40);
    const ClientPlace before = ClientPlaceOf(hwnd);
    const std::vector<std::uint8_t> good = skin::EncodeSkin(skin_);
    std::vector<std::uint8_t> wrongMagic = good;
    wrongMagic[0] = 'X';
    std::vector<std::uint8_t> flipped = good;
    // The length stays right and the checksum is not recomputed, so the data is refused as
    // corrupted, with 6, and not as cut short, with 5.
    flipped[20] ^= 0x10;
    const struct {
        const char* what;
        const void* data;
        int size;
        int expected;
    } cases[] = {
        {"null and 0", nullptr, 0, 1},
        {"null with a size", nullptr, 100, 1},
        {"negative size", good.data(), -5, 1},
        {"three bytes", good.data(), 3, 2},
        {"wrong magic", wrongMagic.data(), static_cast<int>(wrongMagic.size()), 3},
        {"cut short", good.data(), static_cast<int>(good.size()) - 1, 5},
        {"corrupted", flipped.data(), static_cast<int>(flipped.size()), 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BuiltLibrary().attachRes(c.data, c.size, "", 0, 0, 0), c.expected) << c.what;
        // Gives a repaint set off by the refused call time to show before the window is compared
        // with its earlier state.
        PumpFor(10);
        EXPECT_EQ(ClientPlaceOf(hwnd), before) << c.what;
        EXPECT_EQ(WindowPixel(hwnd, 1, 12), ToColorRef(skin_.colours[skin::kCaptionTop])) << c.what;
    }
    EXPECT_EQ(BuiltLibrary().setAero(2), 9);
}

TEST_F(SkinnedWindowTest, CaptionButtonsHitTestAndHoverAndPress) {
    HWND hwnd = Window(40, 300);
    const skin::FrameLayout layout = LayoutOf(hwnd, skin_);
    // The hit-test message takes screen coordinates, so window-relative points are converted
    // first.
    auto hit = [hwnd](int x, int y) {
        const POINT p = ScreenPoint(hwnd, x, y);
        return SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
    };
    EXPECT_EQ(hit(Centre(layout.buttons[0]).x, Centre(layout.buttons[0]).y), HTCLOSE);
    EXPECT_EQ(hit(Centre(layout.buttons[1]).x, Centre(layout.buttons[1]).y), HTMAXBUTTON);
    EXPECT_EQ(hit(Centre(layout.buttons[2]).x, Centre(layout.buttons[2]).y), HTMINBUTTON);
    EXPECT_EQ(hit(60, 12), HTCAPTION);
    EXPECT_EQ(hit(0, 100), HTBORDER);
    EXPECT_EQ(hit(50, 100), HTCLIENT);

    const skin::Box& maximise = layout.buttons[1];
    const POINT over = ScreenPoint(hwnd, Centre(maximise).x, Centre(maximise).y);
    // Hover and leave are sent by hand because the real pointer is elsewhere. The sample point,
    // near the button's lower left corner, shows its background and not its glyph.
    SendMessageW(hwnd, WM_NCMOUSEMOVE, HTMAXBUTTON, MAKELPARAM(over.x, over.y));
    EXPECT_EQ(WindowPixel(hwnd, maximise.left + 1, maximise.bottom - 2), ToColorRef(skin_.colours[skin::kButtonHover]));
    SendMessageW(hwnd, WM_NCMOUSELEAVE, 0, 0);
    EXPECT_EQ(WindowPixel(hwnd, maximise.left + 1, maximise.bottom - 2), ToColorRef(skin_.colours[skin::kCaptionTop]));

    // Pressed, dragged off and released elsewhere: nothing happens.
    const skin::Box& close = layout.buttons[0];
    // Filled in by the callback while the button is down, because the pressed colour is gone again
    // once the release has been handled.
    COLORREF held = 0;
    PressAndRelease(hwnd, Centre(close), {60, 12}, [&] { held = WindowPixel(hwnd, close.left + 1, close.bottom - 2); });
    EXPECT_EQ(held, ToColorRef(skin_.colours[skin::kClosePressed]));
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(WindowPixel(hwnd, close.left + 1, close.bottom - 2), ToColorRef(skin_.colours[skin::kCaptionTop]));
}

TEST_F(SkinnedWindowTest, ButtonsMaximiseRestoreMinimiseAndClose) {
    HWND hwnd = Window(360, 300);
    auto click = [&](int button) {
        // Worked out afresh for each click, because maximising changes the window's size and moves
        // its buttons.
        const skin::Box box = LayoutOf(hwnd, skin_).buttons[button];
        PressAndRelease(hwnd, Centre(box), Centre(box), [] {});
    };
    click(1);
    EXPECT_TRUE(IsZoomed(hwnd));
    // Maximised, the whole frame stays on the screen.
    RECT window;
    GetWindowRect(hwnd, &window);
    // Windows normally lets a maximised window's frame hang over the screen edges, which would
    // give negative coordinates here.
    EXPECT_GE(window.left, 0);
    EXPECT_GE(window.top, 0);
    click(1);
    EXPECT_FALSE(IsZoomed(hwnd));
    click(2);
    EXPECT_TRUE(IsIconic(hwnd));
    // The minimised window has to be restored before its close button can be clicked. Closing
    // comes last, as it destroys the window.
    ShowWindow(hwnd, SW_RESTORE);
    PumpFor(50);
    click(0);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(SkinnedWindowTest, AeroChangesTheCaptionOfWindowsAlreadySkinned) {
    HWND hwnd = Window(680, 300);
    const COLORREF flat = ToColorRef(skin_.colours[skin::kCaptionTop]);
    // Establishes the flat colour first, so the later difference can only come from the aero
    // setting.
    ASSERT_EQ(WindowPixel(hwnd, 60, 4), flat);
    ASSERT_EQ(BuiltLibrary().setAero(1), 0);
    PumpFor(50);
    const COLORREF glass = WindowPixel(hwnd, 60, 4);
    EXPECT_NE(glass, flat);
    EXPECT_GT(GetRValue(glass) + GetGValue(glass) + GetBValue(glass), GetRValue(flat) + GetGValue(flat) + GetBValue(flat))
        << "the glass sheen lightens the caption";
    ASSERT_EQ(BuiltLibrary().setAero(0), 0);
    PumpFor(50);
    EXPECT_EQ(WindowPixel(hwnd, 60, 4), flat);
}

namespace {

// The procedure that was in place before AnsiSubclass. SetWindowLongA may return a special handle
// instead of a real address, so it has to be called through CallWindowProcA.
WNDPROC skinProcedure = nullptr;
int messagesSeenAbove = 0;

LRESULT CALLBACK AnsiSubclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ++messagesSeenAbove;
    return CallWindowProcA(skinProcedure, hwnd, message, wParam, lParam);
}

}  // namespace

// The tool subclasses its window again with SetWindowLongA and makes it layered and colour-keyed.
TEST_F(SkinnedWindowTest, DrawingSurvivesALaterAnsiSubclassAndLayering) {
    HWND hwnd = Window(1000, 40);
    skinProcedure = reinterpret_cast<WNDPROC>(SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG>(AnsiSubclass)));
    // Replaces the whole extended style. The layered bit must be set before the next call, which
    // fails on a window without it.
    SetWindowLongA(hwnd, GWL_EXSTYLE, WS_EX_LAYERED);
    ASSERT_TRUE(SetLayeredWindowAttributes(hwnd, RGB(255, 0, 255), 225, LWA_ALPHA | LWA_COLORKEY));
    SetWindowTextA(hwnd, "Renamed");
    // Forces the frame to be redrawn at once, now with the later subclass above the skin's
    // procedure and layering on.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    PumpFor(50);

    EXPECT_GT(messagesSeenAbove, 0);
    EXPECT_EQ(WindowPixel(hwnd, 1, 12), ToColorRef(skin_.colours[skin::kCaptionTop]));
    EXPECT_EQ(WindowPixel(hwnd, 0, 100), ToColorRef(skin_.colours[skin::kOutline]));
    const skin::FrameLayout layout = LayoutOf(hwnd, skin_);
    const POINT close = ScreenPoint(hwnd, Centre(layout.buttons[0]).x, Centre(layout.buttons[0]).y);
    // Sent through the ANSI entry point, so it passes the later subclass first and must still
    // reach the skin's own hit test.
    EXPECT_EQ(SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(close.x, close.y)), HTCLOSE);

    ExpectToolTranslucency(hwnd);
    EXPECT_TRUE(GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED);
}
