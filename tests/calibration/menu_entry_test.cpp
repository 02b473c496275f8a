// The system-menu entry on a window of the test's own: its text, and the one calibration window it opens.
#include <gtest/gtest.h>

#include "calibration/calibration_window.h"
#include "card/owned_keys.h"
#include "framework/text.h"
#include "support/calibration_opening.h"
#include "util/hotkeys.h"
#include "tools/practice/practice_driver.h"

namespace {

int CalibrationWindowsOfThisProcess() {
    int count = 0;
    for (HWND window = nullptr; (window = FindWindowExW(nullptr, window, kCalibrationWindowClass, nullptr));) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        if (processId == GetCurrentProcessId()) ++count;
    }
    return count;
}

}  // namespace

TEST(CalibrationEntry, OpensOneCalibrationWindowOwnedByTheWindow) {
    HWND window = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(window);
    AddCalibrationMenuEntry(window);
    wchar_t entry[64] = L"";
    GetMenuStringW(GetSystemMenu(window, FALSE), kCalibrateCommand, entry, 64, MF_BYCOMMAND);
    EXPECT_EQ(std::wstring(entry), framework::WideFromCodePage(kCalibrateMenuText, CP_UTF8));
    EXPECT_EQ(CalibrationWindowsOfThisProcess(), 0);

    // As the menu sends it, with the low bits the system may set. The window comes on a thread of
    // its own; a second choice meanwhile makes no second one.
    SendMessageW(window, WM_SYSCOMMAND, kCalibrateCommand | 0x2, 0);
    HWND calibration = OpenCalibrationWindowOf(window);
    ASSERT_TRUE(calibration);
    EXPECT_NE(GetWindowThreadProcessId(calibration, nullptr), GetCurrentThreadId());
    EXPECT_EQ(GetWindow(calibration, GW_OWNER), window);
    EXPECT_TRUE(IsWindowVisible(calibration));
    SendMessageW(window, WM_SYSCOMMAND, kCalibrateCommand, 0);
    EXPECT_EQ(CalibrationWindowsOfThisProcess(), 1);

    // With no game client, F8 (read by this thread's poll, as the panel's does) takes no point and
    // says why.
    CreateHotkeyRegistry();
    AddHotkey(TakeCalibrationPoint, kTakePointKey, 0, 0, 0, true);
    EXPECT_TRUE(practice::HoldKeyUntil(
        static_cast<BYTE>(kTakePointKey),
        [&] { return practice::StaticTexts(calibration).find("The game is not running") != std::string::npos; }, 2000))
        << practice::StaticTexts(calibration);
    ReleaseHotkeyRegistry();

    // The calibration goes with its window, and the window's own commands still work.
    SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(window));
    for (int wait = 0; wait < 250 && IsWindow(calibration); ++wait) practice::Wait(20);  // about 2 s under Wine
    EXPECT_FALSE(IsWindow(calibration));
}
