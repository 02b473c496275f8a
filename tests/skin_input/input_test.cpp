// A skinned window under the real pointer. The window's thread only pumps messages, as a tool's does;
// a second thread plays the user: it moves and clicks through SendInput and reads the screen.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>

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

}  // namespace

TEST(SkinUnderThePointer, HoverPressAndClickTheCaptionButtons) {
    ASSERT_TRUE(BuiltLibrary().attachRes);
    ASSERT_EQ(BuiltLibrary().setAero(0), 0);
    const skin::Skin plain = PlainSkin();
    ASSERT_EQ(Attach(plain), 0);
    HWND hwnd = CreateTestWindow(300, 250, 320, 220);
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(hwnd);  // the keys below go to the focused thread
    PumpFor(100);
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
    HWND hwnd = CreateTestWindow(300, 250, 320, 220);
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(hwnd);
    PumpFor(100);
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
