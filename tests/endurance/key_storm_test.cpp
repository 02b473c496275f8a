// The hotkeys pressed hundreds of times, faster than any player: each alone, then all three at once
// and overlapping with Shift, Ctrl and Alt mixed in. The tool must not crash or hang, must end every
// thread it started, and must leave armed only the watches whose cards never showed.
#include "endurance_fixture.h"

#include <functional>

using practice::Card;

namespace {

constexpr BYTE kHotkeys[] = {'1', '2', '3'};
constexpr BYTE kModifiers[] = {VK_SHIFT, VK_CONTROL, VK_MENU};

// Taps too short for the 10 ms poll and Wine's 50 ms key-state cache, and every fourth one held as a
// finger holds it, so that many fire.
void EachAlone() {
    for (BYTE key : kHotkeys) {
        for (int i = 0; i < 50; ++i) {
            practice::PressKey(key, i % 4 == 0 ? 100 : 15);
            practice::Wait(10);
        }
    }
}

// Chords and overlaps, with a modifier held over some of them; Alt only ever with a number, so it
// never opens a menu by itself. The Windows key stays out: on Windows, Windows+1 starts a program.
void TogetherWithModifiers() {
    for (int i = 0; i < 80; ++i) {
        const BYTE first = kHotkeys[i % 3], second = kHotkeys[(i + 1) % 3], third = kHotkeys[(i + 2) % 3];
        const BYTE modifier = kModifiers[i % 3];
        const bool modified = i % 4 == 1;
        if (modified) practice::KeyDown(modifier);
        practice::KeyDown(first);
        practice::Wait(i % 2 ? 5 : 60);
        practice::KeyDown(second);
        practice::KeyUp(first);
        practice::KeyDown(third);
        practice::Wait(i % 3 ? 10 : 100);
        practice::KeyUp(second);
        practice::KeyUp(third);
        if (modified) practice::KeyUp(modifier);
        practice::Wait(i % 5 ? 5 : 40);
    }
}

// Until no W has come for a while; false when W is still being pressed after a long time.
bool PressesStop(const KeyRecorder& recorder) {
    constexpr DWORD kQuietMs = 400;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::size_t before = recorder.wPresses().size();
        practice::Wait(kQuietMs);
        if (recorder.wPresses().size() == before) return true;
    }
    return false;
}

TEST_F(Endurance, KeyStormsLeaveNoThreadBehindAndOnlyTheRightWatchesArmed) {
    StartTool();
    // No game client yet: the card point shows the bare screen, so blue locks at once and yellow
    // and red stay armed; every W lands in the recorder.
    KeyRecorder recorder;
    ASSERT_TRUE(practice::BringToForeground(recorder.window()));
    const struct {
        const char* name;
        std::function<void()> storm;
    } storms[] = {{"each alone", EachAlone}, {"together, with modifiers", TogetherWithModifiers}};
    for (const auto& storm : storms) {
        SCOPED_TRACE(storm.name);
        storm.storm();
        ReleaseKeys();
        ASSERT_TRUE(ToolAnswers()) << "no answer after the storm: " << ToolState();
        // Presses go one at a time, 100 ms each: the storm's last ones are still being sent when it
        // ends. A watch that went on pressing would keep this from ever being quiet.
        EXPECT_TRUE(PressesStop(recorder)) << "W went on being pressed";
        EXPECT_TRUE(ThreadsBackToIdle()) << ToolThreads() << " threads, " << idleThreads_ << " when idle";
        // A blue watch whose lock came inside the storm must have stopped with it.
        practice::Wait(500);
        ExpectNoFurtherPresses(recorder);
        EXPECT_GT(recorder.wPresses().size(), 20u) << "the storm's presses did not fire the hotkeys";
    }

    // Each pick disarms the others, so at most the watch of the last key that fired is left armed
    // (unless its timeout has passed): it locks its card once when the client shows it, and then
    // nothing is armed.
    StartClient();
    const auto locks = LocksOfArmedWatches();
    ASSERT_TRUE(locks) << "the tool went on locking cards; the client logged:\n" << log_.Contents();
    EXPECT_LE(locks->size(), 1u);
    ExpectEachPickLocksItsCard();
    EXPECT_TRUE(ThreadsBackToIdle());
    EXPECT_TRUE(ToolAnswers()) << ToolState();
}

}  // namespace
