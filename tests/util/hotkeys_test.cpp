// The hotkey registry without injected keys: registration, the poll on made-up states, and the poll
// timer as the thread sees it.
#include <gtest/gtest.h>

#include <set>

#include "framework/handles.h"
#include <vector>

#include "support/child_process.h"
#include "support/failing_calls.h"
#include "util/hotkeys.h"

namespace {

std::vector<std::intptr_t> calls;
DWORD WINAPI RecordCall(void* id) {
    calls.push_back(reinterpret_cast<std::intptr_t>(id));
    return 0;
}
DWORD WINAPI OtherCallback(void*) { return 0; }

// Thread timers of this thread (no window) ticking within the given time: id -> ticks.
std::vector<UINT_PTR> ThreadTimerTicks(DWORD ms) {
    std::vector<UINT_PTR> ticks;
    const DWORD start = GetTickCount();
    for (DWORD elapsed = 0; elapsed < ms; elapsed = GetTickCount() - start) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_TIMER);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
            if (msg.hwnd == nullptr) ticks.push_back(msg.wParam);
    }
    return ticks;
}

class HotkeyRegistryTest : public testing::Test {
protected:
    void SetUp() override {
        ReleaseHotkeyRegistry();
        CreateHotkeyRegistry();
        calls.clear();
    }
    void TearDown() override { ReleaseHotkeyRegistry(); }
};

TEST_F(HotkeyRegistryTest, IdsCountFromOneMillionAndOneAndOnePollTimerStarts) {
    EXPECT_EQ(AddHotkey(RecordCall, 0x31), 1000001);
    EXPECT_EQ(AddHotkey(RecordCall, 0x32), 1000002);
    EXPECT_EQ(AddHotkey(RecordCall, 0x33), 1000003);
    ASSERT_EQ(HotkeyRegistry.size(), 3u);
    EXPECT_EQ(HotkeyRegistry[2].keyCode, 0x33);
    EXPECT_EQ(HotkeyRegistry[2].state, 0);
    EXPECT_FALSE(HotkeyRegistry[2].directCall);

    const auto ticks = ThreadTimerTicks(300);
    EXPECT_EQ(std::set<UINT_PTR>(ticks.begin(), ticks.end()).size(), 1u);
    // About every 10 ms; the bounds only tell 10 ms from 50 ms under load.
    EXPECT_GE(ticks.size(), 12u);
}

TEST_F(HotkeyRegistryTest, OnlyTheFirstCallsPollIntervalCounts) {
    AddHotkey(RecordCall, 0x31, 0, 0, 50);
    AddHotkey(RecordCall, 0x32, 0, 0, 10);
    const auto ticks = ThreadTimerTicks(300);
    EXPECT_GE(ticks.size(), 3u);
    EXPECT_LE(ticks.size(), 8u);
}

TEST_F(HotkeyRegistryTest, ReleaseStopsThePoll) {
    AddHotkey(RecordCall, 0x31);
    ReleaseHotkeyRegistry();
    EXPECT_TRUE(ThreadTimerTicks(100).empty());
    EXPECT_TRUE(HotkeyRegistry.empty());
}

TEST_F(HotkeyRegistryTest, RefusedKeyCodesReturnZeroAndChangeNothing) {
    for (std::int32_t code : {0, 256, -256, 512}) EXPECT_EQ(AddHotkey(RecordCall, code), 0) << code;
    EXPECT_TRUE(HotkeyRegistry.empty());
    EXPECT_TRUE(ThreadTimerTicks(60).empty());

    EXPECT_EQ(AddHotkey(RecordCall, 0x131), 1000001);
    EXPECT_EQ(AddHotkey(RecordCall, 0), 0);
    EXPECT_EQ(HotkeyRegistry.size(), 1u);
}

TEST_F(HotkeyRegistryTest, SameKeyModifiersAndSecondKeyUpdateTheEntry) {
    ASSERT_EQ(AddHotkey(RecordCall, 0x31), 1000001);
    HotkeyRegistry[0].state = 88;
    EXPECT_EQ(AddHotkey(OtherCallback, 0x31, 0, 0, 99, true), 1000001);
    ASSERT_EQ(HotkeyRegistry.size(), 1u);
    EXPECT_EQ(HotkeyRegistry[0].callback, OtherCallback);
    EXPECT_TRUE(HotkeyRegistry[0].directCall);
    EXPECT_EQ(HotkeyRegistry[0].state, 88);

    // Plain equality of all three: each of these is a new entry.
    EXPECT_EQ(AddHotkey(RecordCall, -0x31), 1000002);
    EXPECT_EQ(AddHotkey(RecordCall, 0x31, 4), 1000003);
    EXPECT_EQ(AddHotkey(RecordCall, 0x31, 0, 0x41), 1000004);
    EXPECT_EQ(AddHotkey(RecordCall, 0x131), 1000005);

    HotkeyRegistry[1].id = 0;
    EXPECT_EQ(AddHotkey(RecordCall, -0x31), 1000002);
    EXPECT_EQ(HotkeyRegistry[1].id, 1000002);
}

// With no key held at all, a release entry already marked down fires at the next poll.
TEST_F(HotkeyRegistryTest, PollRunsDirectCallbacksWithTheIdAndSkipsInactiveEntries) {
    for (int i = 0; i < 4; ++i) AddHotkey(RecordCall, -(0x31 + i), 0, 0, 0, true);
    for (HotkeyEntry& entry : HotkeyRegistry) entry.state = 1;
    HotkeyRegistry[1].id = 0;           // inactive
    HotkeyRegistry[2].modifiers = 4;    // Shift is not held
    HotkeyRegistry[3].secondKey = 0x41; // A is not down

    PollHotkeys();
    EXPECT_EQ(calls, (std::vector<std::intptr_t>{1000001}));
    EXPECT_EQ(HotkeyRegistry[0].state, 88);
    EXPECT_EQ(HotkeyRegistry[1].state, 1);
    EXPECT_EQ(HotkeyRegistry[2].state, 88);  // the press is used even though nothing ran
    EXPECT_EQ(HotkeyRegistry[3].state, 88);

    PollHotkeys();
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(HotkeyRegistry[0].state, 0);
}

DWORD WINAPI AddWhileFiring(void* id) {
    calls.push_back(reinterpret_cast<std::intptr_t>(id));
    for (int i = 0; i < 40; ++i) AddHotkey(RecordCall, 0x41 + i);
    PollHotkeys();  // a nested poll finds the entry used
    return 0;
}

TEST_F(HotkeyRegistryTest, DirectCallbackMayAddEntriesAndPollAgain) {
    AddHotkey(AddWhileFiring, -0x31, 0, 0, 0, true);
    AddHotkey(RecordCall, -0x32, 0, 0, 0, true);
    HotkeyRegistry[0].state = 1;
    HotkeyRegistry[1].state = 1;
    PollHotkeys();
    EXPECT_EQ(calls, (std::vector<std::intptr_t>{1000001, 1000002}));
    EXPECT_EQ(HotkeyRegistry.size(), 42u);
}

TEST_F(HotkeyRegistryTest, APollTimerRefusedOnceIsStartedAgain) {
    FailingCalls failing;
    FailingCalls::FailSetTimer(1);
    AddHotkey(RecordCall, 0x31);
    EXPECT_EQ(FailingCalls::setTimerFailures(), 1);
    EXPECT_GE(ThreadTimerTicks(200).size(), 5u);
}

// Without its poll no hotkey would ever work: the player is told, in a child since that path ends it.
QUORVEL_CHILD(PollTimerRefused) {
    FailingCalls failing;
    FailingCalls::FailSetTimer(1000);
    NameHotkeysInUse("J（黄牌）、K（红牌）", "J for yellow and K for red");
    AddHotkey(RecordCall, 0x4A);
    return 0;
}

TEST(HotkeyPollStart, APollTheSystemWillNotStartIsReported) {
    const ChildResult child = RunChild("PollTimerRefused");
    EXPECT_FALSE(child.timedOut);
    EXPECT_EQ(child.exitCode, 1u);
    EXPECT_EQ(child.messageBoxCount, 1);
    // The keys in use, as the created handler names them from the settings.
    EXPECT_TRUE(TextSays(child.messageBoxText, "watching the keys J for yellow and K for red"));
}

HANDLE firedEvent = nullptr;
DWORD WINAPI SignalFiring(void*) {
    SetEvent(firedEvent);
    return 0;
}

TEST_F(HotkeyRegistryTest, AFiringWhoseThreadCannotBeMadeIsFiredAtTheNextPoll) {
    FailingCalls failing;
    framework::UniqueHandle fired(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    firedEvent = fired.get();
    // A release entry already seen down fires at the next poll, with no key injected.
    AddHotkey(SignalFiring, -0x31);
    HotkeyRegistry[0].state = 1;
    FailingCalls::FailCreateThread(1);
    PollHotkeys();
    EXPECT_EQ(FailingCalls::createThreadFailures(), 1);
    EXPECT_EQ(WaitForSingleObject(fired.get(), 100), static_cast<DWORD>(WAIT_TIMEOUT));
    PollHotkeys();
    EXPECT_EQ(WaitForSingleObject(fired.get(), 2000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(HotkeyRegistry[0].state, 88);
}

}  // namespace
