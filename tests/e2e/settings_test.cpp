// Quorvel.exe with a Quorvel.ini of the test's, against a practice client of another size, point and
// colours: the keys pressed as a keyboard does, the client's log telling which card locked.
#include <gtest/gtest.h>

#include "support/key_recorder.h"
#include "tools/practice/practice_driver.h"

using practice::Card;

namespace {

constexpr int kCycleMs = 500;
constexpr DWORD kLockTimeoutMs = 3 * kCycleMs * 2 + 2000;
// A whole cycle and more: a watch that would lock has had every card to see.
constexpr DWORD kNoLockMs = 3 * kCycleMs + 700;
constexpr DWORD kBetweenPicksMs = 400;

practice::PracticeLook OtherClient(int jitter) { return practice::OtherClientLook(jitter); }

std::string SettingsFor(int tolerance) { return practice::SettingsFileFor(practice::OtherClientLook(), tolerance); }

class WithSettings : public testing::Test {
protected:
    void Start(const std::string& settings, const practice::PracticeLook& look = {}) {
        folder_.emplace(settings);
        ASSERT_FALSE(folder_->path().empty());
        tool_ = practice::StartTool(folder_->path());
        ASSERT_TRUE(tool_) << "Quorvel.exe did not start from " << folder_->path();
        client_ = practice::StartPracticeClient(kCycleMs, log_.path(), look);
        ASSERT_TRUE(client_) << "QuorvelPractice.exe did not start";
    }
    std::optional<practice::LogEvent> Pick(BYTE key, DWORD timeoutMs = kLockTimeoutMs) {
        EXPECT_TRUE(practice::BringToForeground(client_->window));
        practice::PressKey(key);
        return reader_.NextLock(timeoutMs);
    }
    // Ends a cycle that no watch locked, as the player would, by pressing W.
    void EndCycle() {
        practice::PressKey('W');
        reader_.NextLock(1000);
        practice::Wait(kBetweenPicksMs);
    }
    void ExpectEachKeyLocksItsCard(const BYTE (&keys)[3]) {
        const Card cards[] = {Card::Yellow, Card::Red, Card::Blue};
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 3; ++i) {
                SCOPED_TRACE(std::string(practice::CardName(cards[i])) + " round " + std::to_string(round));
                const auto lock = Pick(keys[i]);
                ASSERT_TRUE(lock) << "no lock; the client logged:\n" << log_.Contents();
                EXPECT_EQ(lock->card, cards[i]);
                practice::Wait(kBetweenPicksMs);
            }
        }
    }
    std::string MessageOfTheTool() {
        for (int attempt = 0; attempt < 300; ++attempt) {
            for (HWND box : practice::ProcessWindows(tool_->process.id(), "#32770")) {
                const std::string text = practice::StaticTexts(box);
                if (!text.empty()) return text;
            }
            practice::Wait(10);
        }
        return "";
    }

    practice::TemporaryFile log_{"qset"};
    practice::PracticeLogReader reader_{log_.path()};
    std::optional<practice::ToolFolder> folder_;
    std::optional<practice::RunningTool> tool_;
    std::optional<practice::PracticeClient> client_;
};

TEST_F(WithSettings, AnotherClientWithItsSettingsLocksEachCard) {
    struct Case {
        const char* name;
        int jitter, tolerance;
    };
    for (const Case& c : {Case{"exact colours", 0, 0}, Case{"jitter 6, tolerance 8", 6, 8}}) {
        SCOPED_TRACE(c.name);
        Start(SettingsFor(c.tolerance), OtherClient(c.jitter));
        ExpectEachKeyLocksItsCard({'1', '2', '3'});
        client_.reset();
        tool_.reset();
        reader_.SkipToEnd();
    }
}

TEST_F(WithSettings, WithJitterAndNoToleranceYellowAndRedDoNotLock) {
    Start(SettingsFor(0), OtherClient(6));
    for (BYTE key : {'1', '2'}) {
        SCOPED_TRACE(key);
        const auto lock = Pick(key, kNoLockMs);
        EXPECT_FALSE(lock) << "locked " << practice::CardName(lock->card);
        EndCycle();
    }
}

TEST_F(WithSettings, BadValuesAreReportedOnceAndKeepTheirDefaults) {
    Start("[Card]\r\nTolerance=lots\r\nPoint=742\r\n[Keys]\r\nYellow=0x57\r\nRed=0x32\r\n");
    const std::string message = MessageOfTheTool();
    EXPECT_NE(message.find("[Card] Tolerance=\"lots\": allowed is a whole number from 0 (exact) to 255, below half"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("[Card] Point=\"742\""), std::string::npos) << message;
    EXPECT_NE(message.find("[Keys] Yellow=\"0x57\""), std::string::npos) << message;
    EXPECT_EQ(message.find("[Keys] Red"), std::string::npos) << message;
    EXPECT_EQ(practice::ProcessWindows(tool_->process.id(), "#32770").size(), 1u);
    // The defaults: the key 1, the point (742, 817) and the exact colours of the default client.
    ExpectEachKeyLocksItsCard({'1', '2', '3'});
}

TEST_F(WithSettings, CustomKeysAreTheOnesPolled) {
    Start("[Keys]\r\nYellow=0x4A\r\nRed=75\r\nBlue=0x4c\r\n");
    EXPECT_FALSE(Pick('1', 1000)) << "the default key still picks";
    EXPECT_TRUE(reader_.Events().empty()) << "the default key pressed W:\n" << log_.Contents();
    ExpectEachKeyLocksItsCard({'J', 'K', 'L'});
}

// A 1600 x 900 client's point kept for a smaller client: named once with the client's size, not at
// every sample.
TEST_F(WithSettings, APointOutsideTheClientIsNamedOnceWithTheClientsSize) {
    Start("[Card]\r\nPoint=1500,850\r\n", OtherClient(0));
    const std::string message = practice::ReadAndCloseMessageBox(tool_->process.id(), 5000);
    EXPECT_NE(message.find("The card point Point=1500,850 lies outside the game window's client area (1280 x 720)"),
              std::string::npos)
        << message;
    const std::string again = practice::ReadAndCloseMessageBox(tool_->process.id(), 1000);
    EXPECT_TRUE(again.empty()) << again;
}

// Keys that cannot work are named, and every pick keeps a key that does: yellow keeps 3; red, on 3
// too, takes its default 2; blue's F8 is the calibration's, and its default 3 is yellow's: no key.
TEST_F(WithSettings, KeysThatCannotWorkAreNamedAndThePicksKeepOnesThatDo) {
    Start("[Keys]\r\nYellow=0x33\r\nRed=0x33\r\nBlue=0x77\r\n");
    const std::string message = MessageOfTheTool();
    for (const char* line : {"[Keys] Red=\"0x33\": the same key as [Keys] Yellow's, which keeps it; Red takes its "
                             "default key 0x32; allowed is",
                             "[Keys] Blue=\"0x77\": F8 takes the calibration's card point",
                             "[Keys] Blue=\"0x33\": the same key as [Keys] Yellow's, which keeps it; Blue has no key"})
        EXPECT_NE(message.find(line), std::string::npos) << line << "\nnot in:\n" << message;

    for (const auto& [key, card] : {std::pair{'3', Card::Yellow}, std::pair{'2', Card::Red}}) {
        const auto lock = Pick(static_cast<BYTE>(key));
        ASSERT_TRUE(lock) << "no lock for " << key << "; the client logged:\n" << log_.Contents();
        EXPECT_EQ(lock->card, card) << key;
        practice::Wait(kBetweenPicksMs);
    }
    EXPECT_TRUE(practice::BringToForeground(client_->window));
    reader_.SkipToEnd();
    practice::PressKey('1');
    EXPECT_FALSE(reader_.NextEvent(1000)) << "1 picked; the client logged:\n" << log_.Contents();
}

// A 2 pressed outside the game arms the red watch; the 1 the player presses later in the game is the
// intent, and the cycle it starts shows red before yellow.
TEST_F(WithSettings, AStaleWatchDoesNotLockTheNextPicksCycle) {
    Start("");
    KeyRecorder recorder;
    ASSERT_TRUE(recorder.window());
    ASSERT_TRUE(practice::BringToForeground(recorder.window()));
    practice::PressKey('2');
    ASSERT_TRUE(recorder.WaitForPresses(1, 3000));

    const auto lock = Pick('1');
    ASSERT_TRUE(lock) << "no lock; the client logged:\n" << log_.Contents();
    EXPECT_EQ(lock->card, Card::Yellow);
}

TEST_F(WithSettings, AWatchStopsAfterItsTimeout) {
    Start("[Card]\r\nWatchTimeout=1\r\n");
    KeyRecorder recorder;
    ASSERT_TRUE(recorder.window());
    ASSERT_TRUE(practice::BringToForeground(recorder.window()));
    practice::PressKey('2');
    ASSERT_TRUE(recorder.WaitForPresses(1, 3000));
    practice::Wait(1500);

    // The player's own W starts a cycle; red comes and goes with no watch to lock it.
    ASSERT_TRUE(practice::BringToForeground(client_->window));
    practice::PressKey('W');
    const auto lock = reader_.NextLock(kNoLockMs);
    EXPECT_FALSE(lock) << "a watch locked " << practice::CardName(lock->card) << " after its timeout";
    if (!lock) EndCycle();
}

}  // namespace
