// Hotkeys against injected key strokes: the poll runs from its timer while the test thread handles
// messages, as it does on the tool's UI thread.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "input/desktop.h"
#include "util/hotkeys.h"
#include "util/window_helpers.h"

namespace {

using desktop::HandleMessagesFor;
using desktop::kHoldMs;
using desktop::KeyDown;
using desktop::KeyUp;
using desktop::Tap;

// Drives the hotkey poll with injected key strokes and checks how often each registration fires. A
// test adds a hotkey, presses keys in a chosen order and handles messages between strokes, which
// lets the poll's timer run; RecordFiring then leaves one id in firings for each call. The
// thread-mode test instead calls the poll itself and waits on an event, and the last test reads
// key state without a registry.
constexpr BYTE kOne = 0x31;
constexpr BYTE kA = 0x41;

// No lock guards this, so a callback that appends here must run on the thread that reads it.
std::vector<std::intptr_t> firings;
DWORD WINAPI RecordFiring(void* id) {
    firings.push_back(reinterpret_cast<std::intptr_t>(id));
    return 0;
}

class HotkeyPollTest : public testing::Test {
protected:
    void SetUp() override {
        // A new registry for each test also restarts the ids: two tests expect their first hotkey
        // to be 1000001.
        ReleaseHotkeyRegistry();
        CreateHotkeyRegistry();
        firings.clear();
    }
    void TearDown() override {
        ReleaseHotkeyRegistry();
        // Handles the key messages still queued, so that they don't reach the next test's
        // recorder.
        HandleMessagesFor(kHoldMs);
    }
    // Initialised at construction, before SetUp, so the shared recorder is focused and emptied
    // before any key goes down.
    desktop::KeyRecorder& recorder = desktop::FreshKeyRecorder();
};

TEST_F(HotkeyPollTest, APressFiresOnceHoweverLongItIsHeld) {
    ASSERT_EQ(AddHotkey(RecordFiring, kOne, 0, 0, 0, true), 1000001);
    KeyDown(kOne);
    HandleMessagesFor(500);
    EXPECT_EQ(firings, (std::vector<std::intptr_t>{1000001}));
    KeyUp(kOne);
    HandleMessagesFor(kHoldMs);
    EXPECT_EQ(firings.size(), 1u);
    Tap(kOne);
    EXPECT_EQ(firings.size(), 2u);
    // The key still reached the focused window: nothing was registered with the system.
    EXPECT_EQ(recorder.CountDowns(kOne), 2);
}

TEST_F(HotkeyPollTest, ModifiersMustBeExactlyTheRegisteredOnes) {
    struct Case {
        const char* name;
        BYTE modifier;
        bool extended;
        // A sum of bits, as the cases show: 1 Alt, 2 Ctrl, 4 Shift, 8 left Windows.
        std::int32_t modifiers;
        bool fires;
    };
    const Case cases[] = {
        {"shift+1, no modifiers wanted", VK_SHIFT, false, 0, false},
        {"shift+1, shift wanted", VK_SHIFT, false, 4, true},
        {"right ctrl counts as ctrl", VK_RCONTROL, true, 2, true},
        {"right alt counts as alt", VK_RMENU, true, 1, true},
        {"left windows key", VK_LWIN, true, 8, true},
        {"right windows key is not the windows key", VK_RWIN, true, 8, false},
        {"right windows key held, no modifiers wanted", VK_RWIN, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReleaseHotkeyRegistry();
        CreateHotkeyRegistry();
        firings.clear();
        AddHotkey(RecordFiring, kOne, c.modifiers, 0, 0, true);
        // The modifier goes down before the key and comes up after it, so it is held for the whole
        // tap.
        KeyDown(c.modifier, c.extended);
        HandleMessagesFor(kHoldMs);
        Tap(kOne);
        KeyUp(c.modifier, c.extended);
        HandleMessagesFor(kHoldMs);
        EXPECT_EQ(firings.size(), c.fires ? 1u : 0u);
    }
}

TEST_F(HotkeyPollTest, AModifierAddedAfterTheKeyDoesNotCount) {
    AddHotkey(RecordFiring, kOne, 4, 0, 0, true);
    KeyDown(kOne);
    HandleMessagesFor(kHoldMs);
    KeyDown(VK_SHIFT);
    HandleMessagesFor(kHoldMs);
    KeyUp(kOne);
    HandleMessagesFor(kHoldMs);
    EXPECT_TRUE(firings.empty());
    Tap(kOne);  // pressed again while Shift is held
    KeyUp(VK_SHIFT);
    HandleMessagesFor(kHoldMs);
    EXPECT_EQ(firings.size(), 1u);
}

TEST_F(HotkeyPollTest, AReleaseEntryFiresWhenTheKeyComesUp) {
    // A negative key asks for the release: -0x31 fires when 0x31 comes up.
    AddHotkey(RecordFiring, -kOne, 0, 0, 0, true);
    KeyDown(kOne);
    HandleMessagesFor(3 * kHoldMs);
    EXPECT_TRUE(firings.empty());
    KeyUp(kOne);
    HandleMessagesFor(kHoldMs);
    EXPECT_EQ(firings.size(), 1u);
}

TEST_F(HotkeyPollTest, TheSecondKeyMustAlreadyBeDown) {
    AddHotkey(RecordFiring, kOne, 0, kA, 0, true);
    KeyDown(kA);
    HandleMessagesFor(kHoldMs);
    Tap(kOne);
    KeyUp(kA);
    HandleMessagesFor(kHoldMs);
    EXPECT_EQ(firings.size(), 1u);

    // The same two keys in the other order: A arrives while 1 is already down, so the count stays
    // at 1.
    KeyDown(kOne);
    HandleMessagesFor(kHoldMs);
    KeyDown(kA);
    HandleMessagesFor(kHoldMs);
    KeyUp(kA);
    KeyUp(kOne);
    HandleMessagesFor(kHoldMs);
    EXPECT_EQ(firings.size(), 1u);
}

HANDLE slowCallbackDone = nullptr;
std::intptr_t slowCallbackId = 0;
DWORD WINAPI SlowCallback(void* id) {
    Sleep(300);  // as long as a pick's key press and more
    // Stored before the event is set, so the test may read it once its wait has succeeded.
    slowCallbackId = reinterpret_cast<std::intptr_t>(id);
    SetEvent(slowCallbackDone);
    return 0;
}

TEST_F(HotkeyPollTest, ThreadModeCallbacksDoNotHoldThePoll) {
    slowCallbackDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Without the final true the callback gets a thread of its own. Run inside the poll, its 300
    // ms sleep would break the 100 ms limit below.
    ASSERT_EQ(AddHotkey(SlowCallback, kOne), 1000001);
    KeyDown(kOne);
    Sleep(kHoldMs);  // no message handled: the timer's poll cannot run first
    const auto start = std::chrono::steady_clock::now();
    PollHotkeys();
    const auto took = std::chrono::steady_clock::now() - start;
    KeyUp(kOne);
    EXPECT_LT(took, std::chrono::milliseconds(100));
    ASSERT_EQ(WaitForSingleObject(slowCallbackDone, 2000), WAIT_OBJECT_0);
    EXPECT_EQ(slowCallbackId, 1000001);
    CloseHandle(slowCallbackDone);
}

TEST(QueryKeyState, ReadsTheThreadsViewOfTheLowByte) {
    desktop::FreshKeyRecorder();
    KeyDown(kA);
    HandleMessagesFor(kHoldMs);
    EXPECT_TRUE(QueryKeyState(kA));
    // 0x141 keeps only its low byte, 0x41, and so reads the same key as kA.
    EXPECT_TRUE(QueryKeyState(0x141));
    KeyUp(kA);
    HandleMessagesFor(kHoldMs);
    EXPECT_FALSE(QueryKeyState(0x141));

    // With true the toggle is read, not whether the key is down. Caps Lock may be on at the start,
    // so the checks compare with this value, and the second tap restores it.
    const bool capsLock = QueryKeyState(VK_CAPITAL, true);
    Tap(VK_CAPITAL);
    EXPECT_NE(QueryKeyState(VK_CAPITAL, true), capsLock);
    Tap(VK_CAPITAL);
    EXPECT_EQ(QueryKeyState(VK_CAPITAL, true), capsLock);
}

}  // namespace
