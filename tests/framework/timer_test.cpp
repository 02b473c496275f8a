// The timer rule, on a real form window under Wine.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "framework/component.h"
#include "framework/runtime.h"
#include "framework/window.h"
#include "support/child_process.h"
#include "support/failing_calls.h"
#include "support/message_queue.h"
#include "util/pumping_delay.h"

namespace {

// Each test writes periods to a timer on a hidden form, lets messages run for a while and then
// judges the ticks by their number, time and thread. The tick handler fills two shared lists,
// which the fixture empties before each test and some tests empty again midway to count only later
// ticks. The lists have no lock, because ticks are expected on the thread that made the window.
// Later tests make system calls fail or send made-up messages from a second process.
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
        framework::ControlForm other = timer;
        // The second timer has no handler, so it can run without adding to the recorded ticks.
        other.onTick = nullptr;
        framework::ControlForm edit;
        edit.kind = framework::ControlKind::EditBox;
        edit.width = 100;
        edit.height = 20;
        // The order here fixes the numbers the tests pass to ControlOf, counted from 1: the timer
        // is 1, the silent timer 2 and the edit box 3.
        form.controls = {timer, other, edit};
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
    // At 30 ms about eight ticks fit into 250 ms; asking for three leaves room for a slow machine.
    EXPECT_GE(tickTimes.size(), 3u);
}

TEST_F(TimerTest, ZeroAndNegativeStop) {
    for (int stop : {0, -5}) {
        framework::SetTimerPeriod(timerComponent, 30);
        PumpingDelay(100);
        framework::SetTimerPeriod(timerComponent, stop);
        EXPECT_EQ(framework::GetTimerPeriod(timerComponent), 0);
        // Emptied only after the stop, so ticks from the 100 ms of running do not count against
        // it.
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
    // An undisturbed first tick is due at about 300 ms and a restarted one at 480, so 420 tells
    // them apart. The unsigned difference also holds when the tick count wraps.
    EXPECT_LT(tickTimes.front() - start, 420u);
}

TEST_F(TimerTest, AnotherPeriodRestarts) {
    const DWORD start = GetTickCount();
    framework::SetTimerPeriod(timerComponent, 300);
    PumpingDelay(180);
    // One millisecond more is enough to count as another period: the first tick moves to about 180
    // + 301 = 481 ms, above the 440 checked below.
    framework::SetTimerPeriod(timerComponent, 301);
    while (tickTimes.empty() && GetTickCount() - start < 2000) PumpingDelay(10);
    ASSERT_FALSE(tickTimes.empty());
    EXPECT_GE(tickTimes.front() - start, 440u);
}

TEST_F(TimerTest, WriteFromAnotherThreadTicksOnTheWindowsThread) {
    std::thread writer([this] { framework::SetTimerPeriod(timerComponent, 30); });
    // Nothing handles messages during this join, so the write has to return without waiting for
    // the window's thread.
    writer.join();
    PumpingDelay(200);
    // Without a tick the loop below would check nothing and pass.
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

// A timer the system does not make is tried again at once; one it still refuses records no period,
// so the next write of the same period starts it rather than being taken for a repeat.
TEST_F(TimerTest, APeriodIsRecordedOnlyWhenItsTimerRuns) {
    FailingCalls failing;
    // One refusal is made good by the immediate second attempt, so the period is recorded. With
    // two refusals, further down, both attempts fail and the period reads 0.
    FailingCalls::FailSetTimer(1);
    framework::SetTimerPeriod(timerComponent, 30);
    EXPECT_EQ(FailingCalls::setTimerFailures(), 1);
    EXPECT_EQ(framework::GetTimerPeriod(timerComponent), 30);
    PumpingDelay(200);
    EXPECT_GE(tickTimes.size(), 3u);

    framework::SetTimerPeriod(timerComponent, 0);
    FailingCalls::FailSetTimer(2);
    framework::SetTimerPeriod(timerComponent, 30);
    EXPECT_EQ(FailingCalls::setTimerFailures(), 2);
    EXPECT_EQ(framework::GetTimerPeriod(timerComponent), 0);
    tickTimes.clear();
    PumpingDelay(150);
    EXPECT_TRUE(tickTimes.empty());

    framework::SetTimerPeriod(timerComponent, 30);
    EXPECT_EQ(framework::GetTimerPeriod(timerComponent), 30);
    PumpingDelay(200);
    EXPECT_GE(tickTimes.size(), 3u);
}

TEST_F(TimerTest, AWriteFromAnotherThreadOutlastsWakeUpsThatCannotBePosted) {
    FailingCalls failing;
    struct Case {
        const char* name;
        int failures;
    };
    // Once: posted again. Always: still queued, and taken at the next tick of the window's other timer.
    for (const Case& c : {Case{"once", 1}, Case{"always", 1000}}) {
        SCOPED_TRACE(c.name);
        // Stops the timer left running by the case before; otherwise writing 30 would be a repeat
        // and prove nothing.
        framework::SetTimerPeriod(timerComponent, 0);
        // The silent timer runs only in the second case, where its ticks are the occasion to take
        // the queued write. In the first it stays off, so the repeated post must do the work
        // alone.
        framework::SetTimerPeriod(framework::ControlOf(window, 2), c.failures > 1 ? 40 : 0);
        tickTimes.clear();
        FailingCalls::FailPostMessage(c.failures);
        std::thread writer([this] { framework::SetTimerPeriod(timerComponent, 30); });
        writer.join();
        EXPECT_GE(FailingCalls::postMessageFailures(), 1);
        FailingCalls::FailPostMessage(0);
        PumpingDelay(300);
        EXPECT_EQ(framework::GetTimerPeriod(timerComponent), 30);
        EXPECT_GE(tickTimes.size(), 3u);
    }
}

// Another program posts and sends the framework's private message numbers with made-up values: a
// period of 0 or 1 ms for the timer, a text pointer for the edit box.
QUORVEL_CHILD(ForgeFrameworkMessages) {
    char value[32] = {};
    GetEnvironmentVariableA("QUORVEL_FORGE_TARGET", value, sizeof value);
    const auto target = reinterpret_cast<HWND>(static_cast<std::intptr_t>(std::strtoll(value, nullptr, 10)));
    // An unset variable leaves the text empty, which parses to a null handle. The exit code 2 then
    // fails the parent's check instead of letting an idle child pass.
    if (!IsWindow(target)) return 2;
    const LPARAM bogusPointer = 0x12345678;
    for (UINT message = WM_APP; message <= WM_APP + 3; ++message) {
        for (WPARAM control : {1, 3}) {
            for (LPARAM lParam : {LPARAM{0}, LPARAM{1}, bogusPointer}) {
                PostMessageW(target, message, control, lParam);
                DWORD_PTR result = 0;
                // The send waits for the window's thread, so it has a time limit; the parent
                // answers by handling messages while the child runs.
                SendMessageTimeoutW(target, message, control, lParam, SMTO_NORMAL, 2000, &result);
            }
        }
    }
    return 0;
}

TEST_F(TimerTest, MessagesForgedByAnotherProgramChangeNothing) {
    framework::SetTimerPeriod(timerComponent, 30);
    SetEnvironmentVariableA("QUORVEL_FORGE_TARGET",
                            std::to_string(reinterpret_cast<std::intptr_t>(window.window)).c_str());
    ProgramStart start;
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    start.commandLine = std::string("\"") + self + "\" --child ForgeFrameworkMessages";
    start.whileRunning = [](DWORD) { framework::HandlePendingMessages(); };
    const ChildResult forger = RunProgram(start);
    ASSERT_EQ(forger.exitCode, 0u);
    // Posted messages can still be queued after the child has ended; they must take effect before
    // the counting starts.
    framework::HandlePendingMessages();
    tickTimes.clear();
    PumpingDelay(200);
    EXPECT_TRUE(IsWindow(window.window));
    EXPECT_EQ(framework::GetTimerPeriod(timerComponent), 30);
    EXPECT_GE(tickTimes.size(), 3u);
    // At 30 ms about six ticks fit into 200 ms. A period of 1 ms taken from a forged message would
    // give more than ten.
    EXPECT_LE(tickTimes.size(), 10u);
    EXPECT_EQ(framework::GetControlText(framework::ControlOf(window, 3)), "");

    // Our own threads' requests still arrive.
    std::thread writer([this] {
        framework::SetTimerPeriod(timerComponent, 0);
        framework::AppendToEditBox(framework::ControlOf(window, 3), "ours");
    });
    while (framework::GetControlText(framework::ControlOf(window, 3)).empty()) PumpingDelay(10);
    // Joined only after the loop has pumped messages, so the writer may wait for this thread
    // without a deadlock.
    writer.join();
    PumpingDelay(50);
    EXPECT_EQ(framework::GetTimerPeriod(timerComponent), 0);
    EXPECT_EQ(framework::GetControlText(framework::ControlOf(window, 3)), "ours");
}

}  // namespace
