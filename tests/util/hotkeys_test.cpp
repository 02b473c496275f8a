// The hotkey registry without injected keys: the entry's state step cell by cell, the modifier and
// second-key tests on made-up snapshots, registration, and the poll timer as the thread sees it.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "util/hotkeys.h"

namespace {

constexpr SHORT kUp = 0;
constexpr SHORT kHeld = static_cast<SHORT>(0x8000);
constexpr SHORT kTapped = 1;

struct StepCase {
    std::uint8_t state;
    SHORT sample;
    std::int32_t keyCode;
    std::uint8_t next;
    bool fires;
};

// Every cell of the entry's table, down and tapped samples with both key code signs.
const StepCase kStepCases[] = {
    {0, kUp, 0x31, 0, false},      {0, kHeld, 0x31, 88, true},   {0, kHeld, -0x31, 1, false},
    {0, kTapped, 0x31, 0, false},  {0, kTapped, -0x31, 0, false},
    {1, kUp, 0x31, 88, true},      {1, kUp, -0x31, 88, true},    {1, kHeld, 0x31, 88, true},
    {1, kHeld, -0x31, 1, false},   {1, kTapped, 0x31, 88, true}, {1, kTapped, -0x31, 88, true},
    {88, kUp, 0x31, 0, false},     {88, kUp, -0x31, 0, false},   {88, kHeld, 0x31, 88, false},
    {88, kHeld, -0x31, 88, false}, {88, kTapped, 0x31, 88, false},
    {88, static_cast<SHORT>(0x8001), 0x31, 88, false},
};

TEST(HotkeyState, StepFollowsTheTableCellByCell) {
    for (const StepCase& c : kStepCases) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " sample " << c.sample << " code " << c.keyCode);
        const HotkeyStep step = StepHotkeyState(c.state, c.sample, c.keyCode);
        EXPECT_EQ(step.state, c.next);
        EXPECT_EQ(step.fires, c.fires);
    }
}

std::vector<bool> FiringsOver(std::initializer_list<SHORT> samples, std::int32_t keyCode) {
    std::vector<bool> fired;
    std::uint8_t state = 0;
    for (SHORT sample : samples) {
        const HotkeyStep step = StepHotkeyState(state, sample, keyCode);
        state = step.state;
        fired.push_back(step.fires);
    }
    return fired;
}

TEST(HotkeyState, APressFiresOnceAndAFullyUpPollRearms) {
    EXPECT_EQ(FiringsOver({kUp, kHeld, kHeld, kHeld, kUp, kHeld, kHeld}, 0x31),
              (std::vector<bool>{false, true, false, false, false, true, false}));
    // A tap between two polls is no press.
    EXPECT_EQ(FiringsOver({kUp, kTapped, kUp, kTapped}, 0x31), (std::vector<bool>(4, false)));
}

TEST(HotkeyState, AReleaseEntryFiresOnReleaseAndThePollAfterRearms) {
    EXPECT_EQ(FiringsOver({kUp, kHeld, kHeld, kUp, kHeld, kUp, kUp, kHeld, kUp}, -0x31),
              (std::vector<bool>{false, false, false, true, false, false, false, false, true}));
}

TEST(HotkeyKeys, KeyIsTheLowByteOfTheMagnitude) {
    const std::pair<std::int32_t, int> cases[] = {{0x31, 0x31},    {-0x31, 0x31}, {0x131, 0x31}, {256, 0},
                                                  {-256, 0},       {512, 0},      {0, 0},        {INT_MIN, 0},
                                                  {INT_MAX, 0xFF}, {-1, 1}};
    for (auto [code, key] : cases) EXPECT_EQ(KeyOfCode(code), key) << code;
}

KeySnapshot SnapshotWith(std::initializer_list<int> downKeys) {
    KeySnapshot keys{};
    for (int k : downKeys) keys[k] = kHeld;
    return keys;
}

TEST(HotkeyKeys, ModifiersAndSecondKeyDecideWhetherAFiringRuns) {
    struct Case {
        const char* name;
        std::initializer_list<int> down;
        std::int32_t modifiers, secondKey;
        bool runs;
    };
    const Case cases[] = {
        {"nothing held", {0x31}, 0, 0, true},
        {"shift held, none wanted", {0x31, VK_SHIFT}, 0, 0, false},
        {"shift wanted", {0x31, VK_SHIFT}, 4, 0, true},
        {"ctrl+alt wanted, only ctrl", {0x31, VK_CONTROL}, 3, 0, false},
        {"ctrl+alt", {0x31, VK_CONTROL, VK_MENU}, 3, 0, true},
        {"all four", {0x31, VK_MENU, VK_CONTROL, VK_SHIFT, VK_LWIN}, 15, 0, true},
        {"left windows key", {0x31, VK_LWIN}, 8, 0, true},
        {"right windows key is no modifier", {0x31, VK_RWIN}, 8, 0, false},
        {"right windows key held, none wanted", {0x31, VK_RWIN}, 0, 0, true},
        {"second key down", {0x31, 0x41}, 0, 0x41, true},
        {"second key up", {0x31}, 0, 0x41, false},
        {"second key by magnitude", {0x31, 0x41}, 0, -0x141, true},
        {"second key 256 names no key", {0x31}, 0, 256, true},
    };
    for (const Case& c : cases) {
        HotkeyEntry entry;
        entry.keyCode = 0x31;
        entry.modifiers = c.modifiers;
        entry.secondKey = c.secondKey;
        EXPECT_EQ(HotkeyConditionsMet(entry, SnapshotWith(c.down)), c.runs) << c.name;
    }
}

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

}  // namespace
