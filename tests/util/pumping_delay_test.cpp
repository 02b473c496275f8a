// PumpingDelay and the effects' step wait on the test thread: how long they wait, which messages they
// handle meanwhile, and that they never spin, not even with a quit message queued or without a timer.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>

#include "framework/runtime.h"
#include "support/started_thread.h"
#include "util/pumping_delay.h"

namespace {

constexpr UINT kProbeMessage = WM_APP + 7;

// Milliseconds since start, on the high-resolution clock (GetTickCount can step 16 ms at a time).
using Clock = std::chrono::steady_clock;
DWORD MsSince(Clock::time_point start) {
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

DWORD TimeOf(std::int32_t amount, std::optional<std::int32_t> unit = std::nullopt) {
    const auto start = Clock::now();
    PumpingDelay(amount, unit);
    return MsSince(start);
}

bool TakeProbe() {
    MSG msg;
    return PeekMessageW(&msg, nullptr, kProbeMessage, kProbeMessage, PM_REMOVE) != FALSE;
}

// The bounds of these waits tell one unit from the next (or a wait from none), no closer: on a loaded
// machine a wait can end hundreds of milliseconds late, since the system wakes the thread when it can.
TEST(PumpingDelay, NoWaitAndNoMessageHandledForZeroOrLess) {
    for (std::int32_t amount : {0, -5000, INT_MIN}) {
        PostThreadMessageW(GetCurrentThreadId(), kProbeMessage, 0, 0);
        EXPECT_LT(TimeOf(amount), 2500u) << amount;
        EXPECT_TRUE(TakeProbe()) << "the posted message was handled for " << amount;
    }
}

TEST(PumpingDelay, WaitsForTheAmountInItsUnit) {
    struct Case {
        std::int32_t amount;
        std::optional<std::int32_t> unit;
        DWORD least, most;
    };
    const Case cases[] = {
        {50, std::nullopt, 45, 5000},
        {50, 0, 45, 5000},
        {1, 2, 990, 30000},     // a second, not a minute
        {3, 6, 15, 9000},       // 3 x 6 ms, not 3 x 6 s
        {5000, 1, 0, 2500},     // 5 ms: bounded below by the timer's resolution
        {3, -1, 0, 2500},       // an absolute time long past
        {INT_MAX, INT_MIN, 0, 2500},
    };
    for (const Case& c : cases) {
        const DWORD took = TimeOf(c.amount, c.unit);
        EXPECT_GE(took, c.least) << c.amount << " units of " << c.unit.value_or(0);
        EXPECT_LE(took, c.most) << c.amount << " units of " << c.unit.value_or(0);
    }
}

UINT ticks = 0;
void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD) { ++ticks; }

TEST(PumpingDelay, TimerMessagesAreHandledDuringTheWait) {
    ticks = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, CountTick);
    const DWORD took = TimeOf(150);
    KillTimer(nullptr, timer);
    EXPECT_GE(ticks, 3u);
    EXPECT_GE(took, 145u);
    EXPECT_LT(took, 5000u) << "the wait did not end";
}

TEST(PumpingDelay, APostedQuitStaysQueuedAndTheWaitRunsOnWithoutSpinning) {
    PostQuitMessage(3);
    const double cpuBefore = ThreadCpuMs();
    const DWORD took = TimeOf(200);
    const double cpu = ThreadCpuMs() - cpuBefore;
    EXPECT_GE(took, 195u);
    EXPECT_LT(cpu, 100.0);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
}

DWORD WINAPI PostQuitLater(void* threadId) {
    Sleep(40);
    PostThreadMessageW(static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(threadId)), WM_QUIT, 5, 0);
    return 0;
}

TEST(PumpingDelay, AQuitPostedFromAnotherThreadDuringTheWaitStaysQueued) {
    const DWORD self = GetCurrentThreadId();
    HANDLE poster = CreateThread(nullptr, 0, PostQuitLater, reinterpret_cast<void*>(static_cast<std::uintptr_t>(self)), 0, nullptr);
    const DWORD took = TimeOf(150);
    WaitForSingleObject(poster, INFINITE);
    CloseHandle(poster);
    EXPECT_GE(took, 145u);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 5u);
}

// A timer that cannot be made or set is slept out: the caller waits its time, neither spinning nor
// returning early.
TEST(PumpingDelay, WithoutAUsableTimerTheTimeIsSleptOut) {
    HANDLE notATimer = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    for (HANDLE timer : {static_cast<HANDLE>(nullptr), notATimer}) {
        const double cpuBefore = ThreadCpuMs();
        const auto start = Clock::now();
        WaitForTimerPumping(timer, DelayDueTime(60, 0));
        const DWORD took = MsSince(start);
        EXPECT_GE(took, 55u);
        EXPECT_LT(took, 6000u);
        EXPECT_LT(ThreadCpuMs() - cpuBefore, 40.0);
    }
    CloseHandle(notATimer);
    const auto start = Clock::now();
    WaitForTimerPumping(nullptr, DelayDueTime(3, -1));
    EXPECT_LT(MsSince(start), 2500u);
}

// A message that an earlier peek saw and left queued wakes the step wait, as it wakes the message
// loop's: the thread would otherwise sleep out its whole step with the message unhandled.
TEST(StepWait, WakesForAMessageAnEarlierPeekSawAndLeftQueued) {
    PostThreadMessageW(GetCurrentThreadId(), kProbeMessage, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    const auto start = Clock::now();
    WaitForStepOrMessages(20000, nullptr, true);
    EXPECT_LT(MsSince(start), 10000u);
    EXPECT_FALSE(TakeProbe()) << "the wait handles what woke it";
}

// The stepped effects loop over this wait with the time left: a queued quit, which the handling
// leaves in the queue, must not end each wait at once.
TEST(StepWait, AQueuedQuitStaysQueuedAndNeitherWakesNorSpinsIt) {
    PostQuitMessage(6);
    framework::HandlePendingMessages();
    const double cpuBefore = ThreadCpuMs();
    const auto start = Clock::now();
    for (int turn = 0; turn < 4; ++turn) WaitForStepOrMessages(50, nullptr, true);
    EXPECT_GE(MsSince(start), 195u);
    EXPECT_LT(ThreadCpuMs() - cpuBefore, 100.0);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 6u);
}

}  // namespace
