// Quorvel.exe against the practice client, as a player uses it: the client has the focus, the keys
// 1, 2 and 3 go down and up as a keyboard sends them, and the client's log tells which card locked.
#include <gtest/gtest.h>

#include "support/key_recorder.h"
#include "support/translucency.h"
#include "tools/practice/practice_driver.h"

using practice::Card;
using practice::LogEvent;

namespace {

constexpr int kCycleMs = 500;
// Blue shows first, yellow last: a pick sees its card within one cycle of its first W.
constexpr DWORD kLockTimeoutMs = 3 * kCycleMs * 2 + 2000;
// After a lock the watch's own W still takes 100 ms to end; players do not pick faster than this,
// and the tests wait as long.
constexpr DWORD kBetweenPicksMs = 400;

class EndToEnd : public testing::Test {
protected:
    void StartTool() {
        tool_ = practice::StartTool();
        ASSERT_TRUE(tool_) << "Quorvel.exe did not start beside the test";
    }
    void StartClient() {
        client_ = practice::StartPracticeClient(kCycleMs, log_.path());
        ASSERT_TRUE(client_) << "QuorvelPractice.exe did not start beside the test";
        ASSERT_TRUE(practice::BringToForeground(client_->window));
    }
    // Presses the card's hotkey in the client and gives the lock that follows.
    std::optional<LogEvent> Pick(Card card) {
        EXPECT_TRUE(practice::BringToForeground(client_->window));
        practice::PressKey(practice::HotkeyFor(card));
        return reader_.NextLock(kLockTimeoutMs);
    }
    bool ClientCycling() const {
        const auto events = reader_.Events();
        return !events.empty() && events.back().kind == LogEvent::Kind::Start;
    }
    bool ToolAnswers() const {
        DWORD_PTR answer = 0;
        return tool_->process.Running() &&
               SendMessageTimeoutA(tool_->window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer) != 0;
    }

    // Declared first, so it outlives the processes that write it.
    practice::TemporaryFile log_{"qe2e"};
    practice::PracticeLogReader reader_{log_.path()};
    // Ended when the test ends, passed or failed.
    std::optional<practice::RunningTool> tool_;
    std::optional<practice::PracticeClient> client_;
};

TEST_F(EndToEnd, EachHotkeyLocksItsCard) {
    StartTool();
    StartClient();
    for (int round = 1; round <= 3; ++round) {
        for (Card card : {Card::Yellow, Card::Red, Card::Blue}) {
            SCOPED_TRACE(std::string(practice::CardName(card)) + " round " + std::to_string(round));
            const auto lock = Pick(card);
            ASSERT_TRUE(lock) << "no lock; the client logged:\n" << log_.Contents();
            EXPECT_EQ(lock->card, card);
            EXPECT_EQ(lock->cycleMs, kCycleMs);
            practice::Wait(kBetweenPicksMs);
        }
    }
    EXPECT_FALSE(ClientCycling());
}

TEST_F(EndToEnd, WithoutAGameClientBlueLocksAtItsFirstTickAndYellowStaysArmed) {
    StartTool();
    KeyRecorder recorder;
    ASSERT_TRUE(recorder.window());
    ASSERT_TRUE(practice::BringToForeground(recorder.window()));

    // The card point shows the bare screen, which is neither yellow nor red.
    practice::PressKey('3');
    ASSERT_TRUE(recorder.WaitForPresses(2, 3000)) << recorder.wPresses().size() << " W presses";
    // The watch is armed about 100 ms after the first W goes down and ticks every 100 ms: a lock at
    // its first tick comes about 200 ms after the first W, at its second about 300 ms.
    const DWORD gap = recorder.wPresses()[1] - recorder.wPresses()[0];
    EXPECT_GE(gap, 100u);
    EXPECT_LT(gap, 280u);
    practice::Wait(600);
    EXPECT_EQ(recorder.wPresses().size(), 2u) << "the blue watch went on after its lock";

    practice::PressKey('1');
    practice::Wait(1500);
    EXPECT_EQ(recorder.wPresses().size(), 3u) << "a yellow watch pressed W with no yellow card anywhere";

    // Still armed: once a client shows yellow, the watch locks it.
    StartClient();
    practice::PressKey('W');
    const auto lock = reader_.NextLock(kLockTimeoutMs);
    ASSERT_TRUE(lock) << "the yellow watch did not stay armed";
    EXPECT_EQ(lock->card, Card::Yellow);
}

TEST_F(EndToEnd, AfterStartUpTheWindowIsLayeredWithAlpha225AndAMagentaKey) {
    StartTool();
    const LONG exStyle = GetWindowLongA(tool_->window, GWL_EXSTYLE);
    // Windows and Wine alike add WS_EX_WINDOWEDGE to every window with a dialog frame or caption,
    // whatever was written (seen under Wine: 0x80100 after writing WS_EX_LAYERED alone).
    EXPECT_EQ(exStyle & ~WS_EX_WINDOWEDGE, WS_EX_LAYERED) << std::hex << exStyle;
    ExpectToolTranslucency(tool_->window);
}

TEST_F(EndToEnd, KeyStormsNeitherCrashNorLeaveAWatchInAWrongState) {
    StartTool();
    StartClient();
    const BYTE keys[] = {'1', '2', '3'};
    // Taps too short for the poll to see, finger-length presses, presses with Shift held (which
    // the hotkeys ignore) and all three keys held together.
    for (int i = 0; i < 90; ++i) {
        const BYTE key = keys[i % 3];
        const bool shifted = i % 7 == 3;
        if (shifted) practice::KeyDown(VK_SHIFT);
        practice::PressKey(key, i % 4 == 0 ? 100 : 15);
        if (shifted) practice::KeyUp(VK_SHIFT);
        practice::Wait(10);
        if (i % 10 == 9) {
            practice::KeyDown('1');
            practice::KeyDown('2');
            practice::KeyDown('3');
            practice::Wait(100);
            practice::KeyUp('3');
            practice::KeyUp('2');
            practice::KeyUp('1');
        }
    }
    ASSERT_TRUE(ToolAnswers()) << "Quorvel is gone or hung after the storm";
    practice::Wait(1000);
    reader_.SkipToEnd();

    // The watch of the last key that fired may rightly still be armed, and the storm's W presses may
    // have left the client cycling. Cycle the client until a whole cycle and more passes without a
    // lock by the tool: then no watch is left armed.
    bool settled = false;
    for (int attempt = 0; attempt < 8 && !settled; ++attempt) {
        if (ClientCycling()) {
            if (!reader_.NextLock(3 * kCycleMs + 1000)) {
                practice::PressKey('W');
                reader_.NextLock(1000);  // this W's own lock, not one by the tool
            }
            practice::Wait(kBetweenPicksMs);
            continue;
        }
        practice::PressKey('W');
        const auto lock = reader_.NextLock(3 * kCycleMs + 1000);
        if (!lock) {
            practice::PressKey('W');
            settled = true;
        }
        practice::Wait(kBetweenPicksMs);
    }
    ASSERT_TRUE(settled) << "the tool went on locking cards after the storm; the client logged:\n" << log_.Contents();
    reader_.NextLock(1000);  // the lock that ended the quiet cycle

    for (Card card : {Card::Yellow, Card::Red, Card::Blue}) {
        SCOPED_TRACE(practice::CardName(card));
        const auto lock = Pick(card);
        ASSERT_TRUE(lock) << "no lock; the client logged:\n" << log_.Contents();
        EXPECT_EQ(lock->card, card);
        practice::Wait(kBetweenPicksMs);
    }
    EXPECT_TRUE(ToolAnswers());
}

TEST_F(EndToEnd, ClosingWhilePicksAreInFlightEndsWithExitCode0) {
    struct Case {
        const char* when;
        DWORD armedForMs;  // how long yellow and red are armed before the close
        DWORD afterBlueKeyMs;  // the close comes this long after 3 goes down, in its first W press
    };
    const Case cases[] = {{"in a start press", 0, 20}, {"with watches armed and the cycle running", 700, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        StartTool();
        StartClient();
        practice::PressKey('1');
        practice::PressKey('2');
        practice::Wait(c.armedForMs);
        if (c.afterBlueKeyMs) {
            practice::KeyDown('3');
            practice::Wait(c.afterBlueKeyMs);
        }
        PostMessageA(tool_->window, WM_CLOSE, 0, 0);
        practice::KeyUp('3');
        EXPECT_EQ(tool_->process.WaitForExit(10000), std::optional<DWORD>(0));
        tool_.reset();
        client_.reset();
    }
}

}  // namespace
