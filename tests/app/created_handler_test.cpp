// What MainWindow's created handler leaves running, on the real window.
#include <gtest/gtest.h>

#include <windows.h>

#include <iterator>

#include "app/main_window.h"
#include "app/program.h"
#include "calibration/calibration_window.h"
#include "card/card_pick.h"
#include "effects/docking.h"
#include "main_window_fixture.h"
#include "support/message_queue.h"
#include "support/translucency.h"
#include "util/hotkeys.h"
#include "util/pumping_delay.h"

namespace {

using CreatedHandlerTest = MainWindowSuite;

TEST_F(CreatedHandlerTest, LayeredAloneWithAlphaAndColourKey) {
    HWND hwnd = MainWindow.self.window;
    // The system keeps WS_EX_WINDOWEDGE on every captioned window, Windows and Wine alike; of the
    // styles a program sets, the window has WS_EX_LAYERED alone.
    EXPECT_EQ(GetWindowLongA(hwnd, GWL_EXSTYLE) & ~WS_EX_WINDOWEDGE, WS_EX_LAYERED);
    ExpectToolTranslucency(hwnd);
}

// The three picks, then W, whose downs the picks follow the game's card cycle by, and F8, which the
// calibration takes its point with; both called inside the poll, since they only note the press.
TEST_F(CreatedHandlerTest, ThePickKeysInOrderThenWAndF8) {
    const struct {
        std::int32_t keyCode;
        HotkeyCallback callback;
        bool directCall;
    } expected[] = {{0x31, StartYellowPick, false}, {0x32, StartRedPick, false}, {0x33, StartBluePick, false},
                    {0x57, FollowWKeyDown, true},   {0x77, TakeCalibrationPoint, true}};
    ASSERT_EQ(HotkeyRegistry.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(HotkeyRegistry[i].id, 1000001 + static_cast<std::int32_t>(i));
        EXPECT_EQ(HotkeyRegistry[i].keyCode, expected[i].keyCode);
        EXPECT_EQ(HotkeyRegistry[i].modifiers, 0);
        EXPECT_EQ(HotkeyRegistry[i].secondKey, 0);
        EXPECT_EQ(HotkeyRegistry[i].directCall, expected[i].directCall);
        EXPECT_EQ(HotkeyRegistry[i].callback, expected[i].callback);
    }
}

TEST_F(CreatedHandlerTest, SamplerTicksAndTheWatchesDoNot) {
    EXPECT_EQ(framework::GetTimerPeriod(MainWindow.时钟5), 70);
    for (framework::Component watch : {MainWindow.时钟2, MainWindow.时钟4, MainWindow.时钟3})
        EXPECT_EQ(framework::GetTimerPeriod(watch), 0);
    currentSignature.reset();
    PumpingDelay(250);
    EXPECT_FALSE(currentSignature.has_value()) << "no watch armed and no cycle followed: no screen read";
    UseSampleReaders([] { return true; });
    PumpingDelay(250);
    UseWatchTimers({MainWindow.时钟2, MainWindow.时钟4, MainWindow.时钟3});  // the picks read again
    ASSERT_TRUE(currentSignature.has_value()) << "the sampler has ticked";
    EXPECT_GE(currentSignature->size(), 3u);
}

TEST_F(CreatedHandlerTest, DockedWithTheMainWindowsSettings) {
    EXPECT_EQ(DockingState.dockedWindow.load(), MainWindow.self.window);
    EXPECT_EQ(DockingState.hideMargin.load(), 30);
    EXPECT_EQ(DockingState.hideDelay.load(), 60);
    EXPECT_EQ(DockingState.slideStep.load(), 24);  // 10 % of 243, truncated
    EXPECT_EQ(DockingState.minTrackWidth.load(), 245);
    EXPECT_EQ(DockingState.minTrackHeight.load(), 483);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongA(MainWindow.self.window, GWL_WNDPROC)), DockingWindowProc);
    EXPECT_EQ(DockingState.monitorRunning.load(), 1);
}

}  // namespace
