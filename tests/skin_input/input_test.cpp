// A skinned window under the real pointer. The window's thread only pumps messages, as a tool's does;
// a second thread plays the user: it moves and clicks through SendInput and reads the screen.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "skin/library/frame_paint.h"

#include "skinned_window.h"

using namespace skintest;

namespace {

POINT Centre(const skin::Box& b) { return {(b.left + b.right) / 2, (b.top + b.bottom) / 2}; }

void MoveTo(POINT screen) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = (screen.x * 65536 + GetSystemMetrics(SM_CXSCREEN) / 2) / GetSystemMetrics(SM_CXSCREEN);
    input.mi.dy = (screen.y * 65536 + GetSystemMetrics(SM_CYSCREEN) / 2) / GetSystemMetrics(SM_CYSCREEN);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
    Sleep(150);
}

void Button(DWORD flag) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flag;
    SendInput(1, &input, sizeof input);
    Sleep(150);
}

void Key(WORD key) {
    for (DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = up;
        SendInput(1, &input, sizeof input);
        Sleep(100);
    }
}

COLORREF ScreenPixel(POINT screen) {
    HDC dc = GetDC(nullptr);
    const COLORREF colour = GetPixel(dc, screen.x, screen.y);
    ReleaseDC(nullptr, dc);
    return colour;
}

// Runs the user's part on its own thread while this thread handles the window's messages.
void PlayUser(const std::function<void()>& user) {
    std::atomic<bool> done{false};
    std::thread player([&] {
        user();
        done = true;
    });
    const DWORD start = GetTickCount();
    while (!done && GetTickCount() - start < 20000) PumpFor(20);
    player.join();
    PumpFor(50);
}

BOOL CALLBACK FindMenuOfThread(HWND hwnd, LPARAM found) {
    char name[16] = {};
    GetClassNameA(hwnd, name, sizeof name);
    if (std::string(name) == "#32768" && IsWindowVisible(hwnd) &&
        GetWindowThreadProcessId(hwnd, nullptr) == GetWindowThreadProcessId(*reinterpret_cast<HWND*>(found), nullptr)) {
        *reinterpret_cast<HWND*>(found) = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND MenuOfThread(HWND window) {
    HWND menu = window;
    EnumWindows(FindMenuOfThread, reinterpret_cast<LPARAM>(&menu));
    return menu != window && IsWindowVisible(menu) ? menu : nullptr;
}

void DoubleClick(POINT screen) {
    MoveTo(screen);
    for (DWORD flag : {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}) {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = flag;
        SendInput(1, &input, sizeof input);
        Sleep(40);
    }
    Sleep(200);
}

void AltSpace() {
    INPUT inputs[4] = {};
    const WORD keys[] = {VK_MENU, VK_SPACE, VK_SPACE, VK_MENU};
    for (int i = 0; i < 4; ++i) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = keys[i];
        inputs[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
    }
    for (INPUT& input : inputs) {
        SendInput(1, &input, sizeof input);
        Sleep(60);
    }
    Sleep(200);
}

// The three caption buttons' pixels, left to right, as the window shows them.
std::vector<COLORREF> ButtonPixels(const WindowPicture& picture, const skin::FrameLayout& layout) {
    std::vector<COLORREF> pixels;
    for (const skin::Box& box : layout.buttons)
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) pixels.push_back(picture.at(x, y));
    return pixels;
}

// The same buttons as the skin paints them idle, with the restore glyph or the maximise glyph.
std::vector<COLORREF> IdleButtons(const skin::Skin& s, const skin::FrameLayout& layout, bool maximised) {
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(layout.width) * layout.top);
    skin::Canvas canvas{bits.data(), layout.width, layout.top, 0, 0};
    skin::FrameLook look;
    look.maximised = maximised;
    skin::PaintFrame(s, layout, look, canvas);
    WindowPicture picture{layout.width, layout.top, {}};
    for (std::uint32_t pixel : bits) picture.pixels.push_back(ToColorRef(skin::UnpackPixel(pixel)));
    return ButtonPixels(picture, layout);
}

RECT RectOf(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
}

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// A skinned test window above the others and in front: the pointer finds it, and the keys go to
// the focused thread.
HWND FrontTestWindow() {
    HWND hwnd = CreateTestWindow(300, 250, 320, 220);
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(hwnd);
    PumpFor(100);
    return hwnd;
}

}  // namespace

TEST(SkinUnderThePointer, HoverPressAndClickTheCaptionButtons) {
    ASSERT_TRUE(BuiltLibrary().attachRes);
    ASSERT_EQ(BuiltLibrary().setAero(0), 0);
    const skin::Skin plain = PlainSkin();
    ASSERT_EQ(Attach(plain), 0);
    HWND hwnd = FrontTestWindow();
    const skin::FrameLayout layout = LayoutOf(hwnd, plain);
    const skin::Box& maximise = layout.buttons[1];
    const skin::Box& close = layout.buttons[0];
    const POINT maximiseFace = ScreenPoint(hwnd, maximise.left + 1, maximise.bottom - 2);
    const POINT closeFace = ScreenPoint(hwnd, close.left + 1, close.bottom - 2);
    const COLORREF caption = ToColorRef(plain.colours[skin::kCaptionTop]);

    COLORREF hovered = 0, afterLeaving = 0, pressed = 0, draggedOff = 0;
    bool openDuringPressOfAnother = true;
    PlayUser([&] {
        MoveTo(ScreenPoint(hwnd, Centre(maximise).x, Centre(maximise).y));
        hovered = ScreenPixel(maximiseFace);
        MoveTo(ScreenPoint(hwnd, 80, 12));
        afterLeaving = ScreenPixel(maximiseFace);
        // Held on close and dragged off: the press shows, and letting go elsewhere does nothing.
        MoveTo(ScreenPoint(hwnd, Centre(close).x, Centre(close).y));
        Button(MOUSEEVENTF_LEFTDOWN);
        pressed = ScreenPixel(closeFace);
        MoveTo(ScreenPoint(hwnd, 80, 12));
        draggedOff = ScreenPixel(closeFace);
        Button(MOUSEEVENTF_LEFTUP);
        openDuringPressOfAnother = IsWindow(hwnd) != FALSE;
    });
    EXPECT_EQ(hovered, ToColorRef(plain.colours[skin::kButtonHover]));
    EXPECT_EQ(afterLeaving, caption);
    EXPECT_EQ(pressed, ToColorRef(plain.colours[skin::kClosePressed]));
    EXPECT_EQ(draggedOff, ToColorRef(plain.colours[skin::kCloseHover])) << "armed, but not pressed any more";
    EXPECT_TRUE(openDuringPressOfAnother);
    EXPECT_EQ(ScreenPixel(closeFace), caption);

    // The system menu opens from the icon and the frame is the skin's again once it has gone.
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(LoadIconA(nullptr, IDI_APPLICATION)));
    PumpFor(50);
    const skin::FrameLayout withIcon = LayoutOf(hwnd, plain, true);
    ASSERT_FALSE(withIcon.icon.Empty());
    const WindowPicture before = CaptureWindow(hwnd);
    HWND menu = hwnd;
    bool menuShowed = false;
    PlayUser([&] {
        MoveTo(ScreenPoint(hwnd, Centre(withIcon.icon).x, Centre(withIcon.icon).y));
        Button(MOUSEEVENTF_LEFTDOWN);
        Button(MOUSEEVENTF_LEFTUP);
        Sleep(200);
        EnumWindows(FindMenuOfThread, reinterpret_cast<LPARAM>(&menu));
        menuShowed = IsWindowVisible(menu) != FALSE;
        Key(VK_ESCAPE);
        Sleep(100);
        // Escape closes the popup but leaves the menu's selection mode on, as on Windows: end it.
        PostMessageW(hwnd, WM_CANCELMODE, 0, 0);
    });
    EXPECT_TRUE(menuShowed) << "the system menu opens from the icon";
    EXPECT_EQ(CaptureWindow(hwnd).pixels, before.pixels);

    PlayUser([&] {
        MoveTo(ScreenPoint(hwnd, Centre(close).x, Centre(close).y));
        Button(MOUSEEVENTF_LEFTDOWN);
        Button(MOUSEEVENTF_LEFTUP);
    });
    EXPECT_FALSE(IsWindow(hwnd)) << "close closes";
}

TEST(SkinUnderThePointer, ARightClickOnTheCaptionOpensTheWindowMenuWhoseEntriesWork) {
    ASSERT_TRUE(BuiltLibrary().attachRes);
    ASSERT_EQ(BuiltLibrary().setAero(0), 0);
    // A caption deeper than the system's: its lowest rows are the system's client area.
    skin::Skin deep = PlainSkin();
    deep.metrics.caption = 40;
    ASSERT_EQ(Attach(deep), 0);
    HWND hwnd = FrontTestWindow();
    const skin::FrameLayout layout = LayoutOf(hwnd, deep);
    const POINT low{80, layout.caption.bottom - 2};
    ASSERT_GT(low.y, GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION));
    HWND menu = hwnd;
    bool menuShowed = false;
    PlayUser([&] {
        MoveTo(ScreenPoint(hwnd, low.x, low.y));
        Button(MOUSEEVENTF_RIGHTDOWN);
        Button(MOUSEEVENTF_RIGHTUP);
        Sleep(200);
        EnumWindows(FindMenuOfThread, reinterpret_cast<LPARAM>(&menu));
        menuShowed = IsWindowVisible(menu) != FALSE;
        // "&Close" by its letter: the chosen command reaches the window.
        Key('C');
    });
    EXPECT_TRUE(menuShowed) << "the window menu opens from the caption";
    EXPECT_FALSE(IsWindow(hwnd)) << "its Close closes";
}

// Maximised and restored by its button, a double-click on the caption and the window menu (from the
// caption and from Alt+Space), minimised and restored: the caption's buttons show the window's state,
// the frame shows whole, and the menu opens at the caption.
TEST(SkinUnderThePointer, TheCaptionFollowsMaximiseRestoreAndMinimise) {
    ASSERT_TRUE(BuiltLibrary().attachRes);
    ASSERT_EQ(BuiltLibrary().setAero(0), 0);
    const skin::Skin plain = PlainSkin();
    ASSERT_EQ(Attach(plain), 0);
    HWND hwnd = FrontTestWindow();
    const RECT normal = RectOf(hwnd);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor));
    const RECT work = monitor.rcWork;
    const skin::FrameLayout small = LayoutOf(hwnd, plain);
    const skin::FrameLayout large = skin::LayoutFrame(plain.metrics, {}, work.right - work.left, work.bottom - work.top);
    const std::vector<COLORREF> normalButtons = IdleButtons(plain, small, false);
    const std::vector<COLORREF> restoreButtons = IdleButtons(plain, large, true);
    ASSERT_NE(IdleButtons(plain, large, false), restoreButtons) << "the restore glyph is not the maximise glyph";
    const POINT away{10, work.bottom - 10};  // on neither state's caption

    const auto expectMaximised = [&](const char* how) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(IsZoomed(hwnd));
        EXPECT_TRUE(SameRect(RectOf(hwnd), work)) << "the work area, frame and all";
        const WindowPicture picture = CaptureWindow(hwnd);
        EXPECT_EQ(ButtonPixels(picture, large), restoreButtons);
        const COLORREF outline = ToColorRef(plain.colours[skin::kOutline]);
        EXPECT_EQ(picture.at(large.width - 1, large.height / 2), outline) << "the right border";
        EXPECT_EQ(picture.at(large.width / 2, large.height - 1), outline) << "the bottom border";
        const skin::Box& close = large.buttons[0];
        const POINT face = ScreenPoint(hwnd, close.left + 1, close.bottom - 2);
        EXPECT_EQ(ScreenPixel(face), picture.at(close.left + 1, close.bottom - 2)) << "the screen shows it";
    };
    const auto expectNormal = [&](const char* how) {
        SCOPED_TRACE(how);
        ASSERT_FALSE(IsZoomed(hwnd));
        ASSERT_FALSE(IsIconic(hwnd));
        EXPECT_TRUE(SameRect(RectOf(hwnd), normal)) << "back where it was";
        EXPECT_EQ(ButtonPixels(CaptureWindow(hwnd), small), normalButtons);
    };
    const auto clickButton = [&](const skin::FrameLayout& layout, int button) {
        const skin::Box& box = layout.buttons[button];
        PlayUser([&] {
            MoveTo(ScreenPoint(hwnd, Centre(box).x, Centre(box).y));
            Button(MOUSEEVENTF_LEFTDOWN);
            Button(MOUSEEVENTF_LEFTUP);
            MoveTo(away);
        });
    };

    clickButton(small, 1);
    expectMaximised("by its button");
    clickButton(large, 1);
    expectNormal("by its button");

    PlayUser([&] {
        DoubleClick(ScreenPoint(hwnd, 80, 12));
        MoveTo(away);
    });
    expectMaximised("by a double-click on the caption");
    PlayUser([&] {
        DoubleClick(ScreenPoint(hwnd, 80, 12));
        MoveTo(away);
    });
    expectNormal("by a double-click on the caption");

    // The window menu: from a right-click where the pointer is, from Alt+Space under the caption's left
    // end, with the entries that fit the state.
    struct MenuSeen {
        POINT click{};
        RECT place{};
        bool restoreGrey = false, maximiseGrey = false, moveGrey = false;
    };
    const auto openMenu = [&](bool byKeys, WORD letter) {
        MenuSeen seen;
        seen.click = ScreenPoint(hwnd, 80, 12);
        const POINT click = seen.click;
        PlayUser([&] {
            if (byKeys) {
                AltSpace();
            } else {
                MoveTo(click);
                Button(MOUSEEVENTF_RIGHTDOWN);
                Button(MOUSEEVENTF_RIGHTUP);
            }
            Sleep(200);
            if (HWND menu = MenuOfThread(hwnd)) GetWindowRect(menu, &seen.place);
            HMENU entries = GetSystemMenu(hwnd, FALSE);
            seen.restoreGrey = GetMenuState(entries, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED;
            seen.maximiseGrey = GetMenuState(entries, SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED;
            seen.moveGrey = GetMenuState(entries, SC_MOVE, MF_BYCOMMAND) & MF_GRAYED;
            Key(letter);
            // Escape closes the popup but leaves the menu's selection mode on, as on Windows: end it.
            if (letter == VK_ESCAPE) PostMessageW(hwnd, WM_CANCELMODE, 0, 0);
            MoveTo(away);
        });
        return seen;
    };
    // The system may put a menu's edge a pixel or two off the point asked for.
    const auto expectMenuAt = [](const MenuSeen& seen, POINT corner) {
        EXPECT_NEAR(seen.place.left, corner.x, 2);
        EXPECT_NEAR(seen.place.top, corner.y, 2);
    };

    MenuSeen seen = openMenu(false, 'X');
    expectMenuAt(seen, seen.click);
    EXPECT_TRUE(seen.restoreGrey);
    EXPECT_FALSE(seen.maximiseGrey);
    EXPECT_FALSE(seen.moveGrey);
    expectMaximised("by the window menu");
    seen = openMenu(true, 'R');
    expectMenuAt(seen, {work.left + large.left, work.top + large.top});
    EXPECT_FALSE(seen.restoreGrey);
    EXPECT_TRUE(seen.maximiseGrey);
    EXPECT_TRUE(seen.moveGrey) << "a maximised window is not moved";
    expectNormal("by the window menu from Alt+Space");
    seen = openMenu(true, VK_ESCAPE);
    expectMenuAt(seen, {normal.left + small.left, normal.top + small.top});

    // Minimised by its button, then restored (as its taskbar button would): no button is left
    // pressed or lit where the pointer no longer is.
    clickButton(small, 2);
    EXPECT_TRUE(IsIconic(hwnd));
    ShowWindow(hwnd, SW_RESTORE);
    PumpFor(100);
    expectNormal("from minimised");
    // Minimised while maximised, it comes back maximised.
    clickButton(small, 1);
    clickButton(large, 2);
    EXPECT_TRUE(IsIconic(hwnd));
    ShowWindow(hwnd, SW_RESTORE);
    PumpFor(100);
    expectMaximised("from minimised, as it was");
    clickButton(large, 0);
    EXPECT_FALSE(IsWindow(hwnd));
}
