// The timer rule, on a real form window under Wine.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <thread>
#include <vector>

#include "framework/runtime.h"
#include "framework/window.h"
#include "support/message_queue.h"
#include "util/pumping_delay.h"

namespace {

std::vector<DWORD> tickTimes;
std::vector<DWORD> tickThreads;

void RecordTick() {
    tickTimes.push_back(GetTickCount());
    tickThreads.push_back(GetCurrentThreadId());
}

class TimerTest : public testing::Test {
protected:
    void SetUp() override {
        tickTimes.clear();
        tickThreads.clear();
        framework::WindowForm form;
        form.title = "timer test";
        form.width = 200;
        form.height = 100;
        form.visible = false;
        framework::ControlForm timer;
        timer.kind = framework::ControlKind::Timer;
        timer.onTick = RecordTick;
        form.controls = {timer};
        window = framework::CreateFromForm(form);
        timerComponent = framework::ControlOf(window, 1);
    }
    void TearDown() override { DestroyAndDrainQuit(window.window); }

    framework::Component window;
    framework::Component timerComponent;
};

TEST_F(TimerTest, NoTickUntilAPeriodIsWritten) {
    EXPECT_EQ(framework::GetTimerPeriod(timerComponent), 0);
    PumpingDelay(250);
    EXPECT_TRUE(tickTimes.empty());
    framework::SetTimerPeriod(timerComponent, 30);
    PumpingDelay(250);
    EXPECT_GE(tickTimes.size(), 3u);
}

TEST_F(TimerTest, ZeroAndNegativeStop) {
    for (int stop : {0, -5}) {
        framework::SetTimerPeriod(timerComponent, 30);
        PumpingDelay(100);
        framework::SetTimerPeriod(timerComponent, stop);
        EXPECT_EQ(framework::GetTimerPeriod(timerComponent), 0);
        tickTimes.clear();
        PumpingDelay(200);
        EXPECT_TRUE(tickTimes.empty()) << "period " << stop;
    }
}

TEST_F(TimerTest, SamePeriodAgainKeepsThePhase) {
    const DWORD start = GetTickCount();
    framework::SetTimerPeriod(timerComponent, 300);
    PumpingDelay(180);
    framework::SetTimerPeriod(timerComponent, 300);  // a restart would put the first tick at about 480 ms
    while (tickTimes.empty() && GetTickCount() - start < 2000) PumpingDelay(10);
    ASSERT_FALSE(tickTimes.empty());
    EXPECT_LT(tickTimes.front() - start, 420u);
}

TEST_F(TimerTest, AnotherPeriodRestarts) {
    const DWORD start = GetTickCount();
    framework::SetTimerPeriod(timerComponent, 300);
    PumpingDelay(180);
    framework::SetTimerPeriod(timerComponent, 301);
    while (tickTimes.empty() && GetTickCount() - start < 2000) PumpingDelay(10);
    ASSERT_FALSE(tickTimes.empty());
    EXPECT_GE(tickTimes.front() - start, 440u);
}

TEST_F(TimerTest, WriteFromAnotherThreadTicksOnTheWindowsThread) {
    std::thread writer([this] { framework::SetTimerPeriod(timerComponent, 30); });
    writer.join();
    PumpingDelay(200);
    ASSERT_FALSE(tickThreads.empty());
    for (DWORD thread : tickThreads) EXPECT_EQ(thread, GetCurrentThreadId());
    EXPECT_EQ(framework::GetTimerPeriod(timerComponent), 30);
}

TEST_F(TimerTest, WriteAfterTheWindowIsGoneDoesNothing) {
    DestroyAndDrainQuit(window.window);
    std::thread writer([this] { framework::SetTimerPeriod(timerComponent, 30); });
    writer.join();
    framework::SetTimerPeriod(timerComponent, 30);
    PumpingDelay(150);
    EXPECT_TRUE(tickTimes.empty());
    EXPECT_EQ(framework::GetTimerPeriod(timerComponent), 0);
}

}  // namespace
