// Quorvel.exe with no Quorvel.ini against a practice client of the commonest game size, 1920 x 1080, on
// a screen large enough for it: it sees the card where the game shows it at that size, and where it
// cannot see the card it presses no W on a guess and says so once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/practice/practice_driver.h"

using practice::Card;
using practice::LogEvent;

namespace {

constexpr int kCycleMs = 500;
constexpr DWORD kLockWithinMs = 3 * kCycleMs + 1500;

practice::PracticeLook CommonLook() {
    practice::PracticeLook look;
    look.clientWidth = 1920;
    look.clientHeight = 1080;
    look.pointX = 890;  // where the game shows the card at that size
    look.pointY = 980;
    return look;
}

std::string Logged(const std::vector<LogEvent>& events) {
    std::string text;
    for (const LogEvent& event : events) {
        text += event.kind == LogEvent::Kind::Start ? "start " : event.kind == LogEvent::Kind::End ? "end " : "lock ";
        if (event.kind == LogEvent::Kind::Lock) text += std::string(practice::CardName(event.card)) + " ";
    }
    return text;
}

bool Says(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class CommonSize : public testing::Test {
protected:
    void Start(const practice::PracticeLook& look) {
        if (!tool_) tool_ = practice::StartTool();
        ASSERT_TRUE(tool_) << "Quorvel.exe did not start beside the test";
        client_.reset();
        client_ = practice::StartPracticeClient(kCycleMs, log_.path(), look);
        ASSERT_TRUE(client_) << "QuorvelPractice.exe did not start beside the test";
        ASSERT_TRUE(practice::BringToForeground(client_->window));
        reader_.SkipToEnd();
    }
    // Waits until the time after begin, handling messages.
    static void At(ULONGLONG begin, DWORD ms) {
        const ULONGLONG due = begin + ms, now = GetTickCount64();
        if (due > now) practice::Wait(static_cast<DWORD>(due - now));
    }
    std::vector<LogEvent> NewEvents() {
        std::vector<LogEvent> events;
        while (const auto event = reader_.NextEvent(0)) events.push_back(*event);
        return events;
    }

    practice::TemporaryFile log_{"qsize"};
    practice::PracticeLogReader reader_{log_.path()};
    std::optional<practice::RunningTool> tool_;
    std::optional<practice::PracticeClient> client_;
};

TEST_F(CommonSize, EachKeyLocksItsCardWithNoSettings) {
    Start(CommonLook());
    for (const auto& [key, card] : {std::pair{'1', Card::Yellow}, std::pair{'2', Card::Red}, std::pair{'3', Card::Blue}}) {
        SCOPED_TRACE(practice::CardName(card));
        practice::PressKey(static_cast<BYTE>(key));
        const auto lock = reader_.NextLock(kLockWithinMs);
        ASSERT_TRUE(lock) << "no lock; the client logged:\n" << log_.Contents();
        EXPECT_EQ(lock->card, card);
        practice::Wait(400);
    }
    EXPECT_TRUE(practice::ProcessWindows(tool_->process.id(), "#32770").empty()) << "a message where the card shows";
}

// Key 1, key 1 again 2.3 s later, the player's W once the game's cycle is over, then key 1: the tool
// casts once, locks nothing, and says once what it read and where.
TEST_F(CommonSize, WhereTheCardCannotBeSeenNoWIsPressedOnAGuessAndThePlayerIsToldOnce) {
    struct Case {
        const char* name;
        practice::PracticeLook look;
        const char* colourSaid;  // of the point at the end of the cast's time; empty: any
    };
    practice::PracticeLook elsewhere = CommonLook();
    elsewhere.pointX = 400, elsewhere.pointY = 300;
    practice::PracticeLook black = CommonLook();
    black.colours = {0, 0, 0};
    practice::PracticeLook unmatched = CommonLook();
    unmatched.colours = {RGB(40, 90, 230), RGB(200, 30, 60), RGB(230, 200, 40)};
    const Case cases[] = {
        {"the card elsewhere", elsewhere, "read the colour 0,0,0"},
        {"the cards all black", black, "read the colour 0,0,0"},
        {"cards in colours the tool does not match", unmatched, "read the colour "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.look);
        const ULONGLONG begin = GetTickCount64();
        practice::PressKey('1');
        At(begin, 2300);
        practice::PressKey('1');
        At(begin, game_client::kCardCycleMs + 500);
        practice::PressKey('W');  // the player's own: it casts
        At(begin, game_client::kCardCycleMs + 1500);
        practice::PressKey('1');
        // The player's cycle runs out by itself, and with it the tool's wait.
        At(begin, 2 * game_client::kCardCycleMs + 800);

        // The message came up at the end of the first key's cast time and waits beneath the game.
        EXPECT_EQ(practice::ProcessWindows(tool_->process.id(), "#32770").size(), 1u);
        EXPECT_EQ(GetForegroundWindow(), client_->window) << "the message took the game's foreground";
        const std::string message = practice::ReadAndCloseMessageBox(tool_->process.id(), 2000);
        EXPECT_TRUE(Says(message, "saw no yellow or red card at the card point 890,980")) << message;
        EXPECT_TRUE(Says(message, "worked out for the game window's client size")) << message;
        EXPECT_TRUE(Says(message, "Client: 1920 x 1080")) << message;
        EXPECT_TRUE(Says(message, c.colourSaid)) << message;
        EXPECT_TRUE(Says(message, "calibrate;")) << "never calibrated: \"calibrate\", not \"again\"\n" << message;
        EXPECT_EQ(Logged(NewEvents()), "start end start end ") << "one W of the tool's, then the player's; no lock";
        EXPECT_FALSE(GetAsyncKeyState('W') & 0x8000) << "W left down";
        EXPECT_TRUE(practice::ProcessWindows(tool_->process.id(), "#32770").empty()) << "told again";
    }
}

// After a cycle in which the card was seen, a W that shows no card is one on cooldown, as before: the
// next key casts again.
TEST_F(CommonSize, OnceTheCardWasSeenASilenceIsACooldown) {
    practice::PracticeLook look = CommonLook();
    look.cooldownMs = 2000;
    Start(look);
    const ULONGLONG begin = GetTickCount64();
    practice::PressKey('1');
    const auto yellow = reader_.NextLock(kLockWithinMs);
    ASSERT_TRUE(yellow) << log_.Contents();
    EXPECT_EQ(yellow->card, Card::Yellow);
    At(begin, 1700);
    practice::PressKey('2');  // W rests: nothing shows
    At(begin, 3800);
    practice::PressKey('2');
    const auto red = reader_.NextLock(kLockWithinMs);
    ASSERT_TRUE(red) << log_.Contents();
    EXPECT_EQ(red->card, Card::Red);
    EXPECT_TRUE(practice::ProcessWindows(tool_->process.id(), "#32770").empty());
}

}  // namespace
