// A player who changes their mind within a card cycle: Quorvel.exe against the practice client (its
// cycle blue, red, yellow, each 500 ms, ending after 6 s as the game's does), keys pressed as a
// keyboard sends them. The latest key is the one whose card locks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/practice/practice_driver.h"

using practice::Card;

namespace {

constexpr int kCycleMs = 500;
constexpr DWORD kHoldMs = 100;
// A whole cycle and more after the last key: every card has shown for its watch.
constexpr DWORD kLastLockMs = 3 * kCycleMs + 1500;
// After the last lock: long enough for a further, wrong lock to show.
constexpr DWORD kNoFurtherLockMs = 3 * kCycleMs;

struct Press {
    BYTE key;
    DWORD atMs;  // from the first key going down
};

std::string Describe(const std::vector<practice::LogEvent>& locks) {
    std::string text;
    for (const auto& lock : locks) text += std::string(text.empty() ? "" : ", ") + practice::CardName(lock.card);
    return text.empty() ? "none" : text;
}

class ChangeOfMind : public testing::Test {
protected:
    // settings: the text of a Quorvel.ini for the tool; empty: none.
    void Start(const practice::PracticeLook& look = {}, const std::string& settings = "") {
        if (!settings.empty()) folder_.emplace(settings);
        tool_ = practice::StartTool(folder_ ? folder_->path() : "");
        ASSERT_TRUE(tool_) << "Quorvel.exe did not start beside the test";
        client_ = practice::StartPracticeClient(kCycleMs, log_.path(), look);
        ASSERT_TRUE(client_) << "QuorvelPractice.exe did not start beside the test";
    }
    // Plays the keys in the client and gives every lock that follows.
    std::vector<practice::LogEvent> LocksAfter(const std::vector<Press>& presses, std::size_t expected) {
        EXPECT_TRUE(practice::BringToForeground(client_->window));
        reader_.SkipToEnd();
        const ULONGLONG begin = GetTickCount64();
        for (const Press& press : presses) {
            const ULONGLONG due = begin + press.atMs;
            const ULONGLONG now = GetTickCount64();
            if (due > now) practice::Wait(static_cast<DWORD>(due - now));
            practice::PressKey(press.key, kHoldMs);
        }
        std::vector<practice::LogEvent> locks;
        while (locks.size() < expected) {
            const auto lock = reader_.NextLock(kLastLockMs);
            if (!lock) return locks;
            locks.push_back(*lock);
        }
        if (const auto further = reader_.NextLock(kNoFurtherLockMs)) locks.push_back(*further);
        return locks;
    }

    std::vector<Card> Cards(const std::vector<practice::LogEvent>& locks) {
        std::vector<Card> cards;
        for (const auto& lock : locks) cards.push_back(lock.card);
        return cards;
    }

    std::optional<practice::ToolFolder> folder_;
    practice::TemporaryFile log_{"qmind"};
    practice::PracticeLogReader reader_{log_.path()};
    std::optional<practice::RunningTool> tool_;
    std::optional<practice::PracticeClient> client_;
};

TEST_F(ChangeOfMind, TheLatestKeyInACycleLocksItsCard) {
    struct Case {
        const char* name;
        std::vector<Press> presses;
        std::vector<Card> locks;
    };
    const Case cases[] = {
        {"1, then 2 after 150 ms", {{'1', 0}, {'2', 150}}, {Card::Red}},
        {"1, then 2 after 300 ms", {{'1', 0}, {'2', 300}}, {Card::Red}},
        {"1, then 2 after 600 ms (red shows)", {{'1', 0}, {'2', 600}}, {Card::Red}},
        {"2, then 1 after 300 ms", {{'2', 0}, {'1', 300}}, {Card::Yellow}},
        {"2, then 1 after 150 ms", {{'2', 0}, {'1', 150}}, {Card::Yellow}},
        {"1 twice", {{'1', 0}, {'1', 300}}, {Card::Yellow}},
        {"1, then 3 while blue shows", {{'1', 0}, {'3', 200}}, {Card::Blue}},
        {"1, then 3 while red shows: the next blue", {{'1', 0}, {'3', 700}}, {Card::Blue}},
        // The player's own W locks blue; 2 then casts a new cycle rather than waiting in the old one.
        {"1, the player's W, then 2", {{'1', 0}, {'W', 300}, {'2', 1500}}, {Card::Blue, Card::Red}},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto locks = LocksAfter(c.presses, c.locks.size());
        std::vector<Card> cards;
        for (const auto& lock : locks) cards.push_back(lock.card);
        EXPECT_EQ(cards, c.locks) << "locked: " << Describe(locks) << "; the client logged:\n" << log_.Contents();
        practice::Wait(400);
    }
}

// W rests after a lock, as on cooldown in the game: the W of a key pressed then casts nothing, no card
// shows, and the next key casts again.
TEST_F(ChangeOfMind, AKeyWhileWRestsIsStartedAgainByTheNextKey) {
    practice::PracticeLook look;
    look.cooldownMs = 2000;
    Start(look);
    const auto locks = LocksAfter({{'1', 0}, {'2', 1700}, {'2', 3800}}, 2);
    std::vector<Card> cards;
    for (const auto& lock : locks) cards.push_back(lock.card);
    EXPECT_EQ(cards, (std::vector<Card>{Card::Yellow, Card::Red}))
        << "locked: " << Describe(locks) << "; the client logged:\n" << log_.Contents();
}

// A change of mind within about 100 ms of its card's end: the decision comes from a sample up to 70 ms
// old and a 100 ms tick, so a W then would lock the next card. The cycle's clock holds the lock back
// to the card's next turn.
TEST_F(ChangeOfMind, ALateChangeOfMindWaitsForItsCardsNextTurn) {
    struct Case {
        const char* name;
        std::vector<Press> presses;
        Card card;
    };
    const Case cases[] = {
        {"1, then 2 at 920 ms, 80 ms before red ends", {{'1', 0}, {'2', 920}}, Card::Red},
        {"1, then 3 at 430 ms, 70 ms before blue ends", {{'1', 0}, {'3', 430}}, Card::Blue},
    };
    Start();
    for (const Case& c : cases) {
        for (int round = 1; round <= 10; ++round) {
            SCOPED_TRACE(testing::Message() << c.name << ", round " << round);
            const auto locks = LocksAfter(c.presses, 1);
            EXPECT_EQ(Cards(locks), std::vector<Card>{c.card}) << "locked: " << Describe(locks);
            practice::Wait(400);
        }
    }
}

// A server 400 ms away: the screen shows the server's cards 200 ms late and a W reaches it 200 ms
// late, so a W on sight of yellow would take the card after it. By the cycle's clock yellow locks.
TEST_F(ChangeOfMind, OnAFarServerTheClockLocksYellowAndSightDoesNot) {
    practice::PracticeLook farServer;
    farServer.link = {400, 33};
    for (const char* lock : {"clock", "sight"}) {
        SCOPED_TRACE(lock);
        tool_.reset();
        client_.reset();
        folder_.reset();
        Start(farServer, std::string("[Card]\r\nLock=") + lock + "\r\n");
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(round);
            const auto locks = LocksAfter({{'1', 0}}, 1);
            if (std::string(lock) == "clock") {
                EXPECT_EQ(Cards(locks), std::vector<Card>{Card::Yellow}) << "locked: " << Describe(locks);
            } else {
                for (const auto& taken : locks) EXPECT_NE(taken.card, Card::Yellow);
            }
            for (const auto& taken : locks) {
                SCOPED_TRACE(testing::Message() << "the screen showed " << (taken.onScreenAtPress
                                                                                 ? practice::CardName(*taken.onScreenAtPress)
                                                                                 : "no card")
                                                << " at the lock's W");
                EXPECT_GE(taken.keyToLockMs, 400);
            }
            practice::Wait(6500);  // any cycle left running ends
        }
    }
}

// Under the clock lock no W goes down for a cycle the screen has not shown running: a start on
// cooldown casts nothing and locks nothing, and the next key casts again.
TEST_F(ChangeOfMind, ByTheClockAStartOnCooldownLocksNothing) {
    practice::PracticeLook look;
    look.cooldownMs = 2000;
    Start(look, "[Card]\r\nLock=clock\r\n");
    const auto locks = LocksAfter({{'1', 0}, {'2', 1700}, {'2', 4700}}, 2);
    EXPECT_EQ(Cards(locks), (std::vector<Card>{Card::Yellow, Card::Red}))
        << "locked: " << Describe(locks) << "; the client logged:\n" << log_.Contents();
    std::size_t starts = 0;
    for (const auto& event : reader_.Events()) starts += event.kind == practice::LogEvent::Kind::Start;
    EXPECT_EQ(starts, 2u) << "a W pressed for the cycle on cooldown started one after the rest:\n" << log_.Contents();
}

// A cycle belongs to its game window: when the window goes and another comes, a key casts anew
// rather than waiting in the old window's cycle.
TEST_F(ChangeOfMind, ACycleEndsWithItsGameWindow) {
    Start();
    ASSERT_TRUE(practice::BringToForeground(client_->window));
    reader_.SkipToEnd();
    practice::PressKey('1', kHoldMs);
    ASSERT_TRUE(reader_.NextEvent(2000)) << "the cycle started";
    practice::Wait(700);  // red has shown: the cast was real
    client_.reset();
    practice::TemporaryFile secondLog("qmind2");
    client_ = practice::StartPracticeClient(kCycleMs, secondLog.path());
    ASSERT_TRUE(client_);
    ASSERT_TRUE(practice::BringToForeground(client_->window));
    practice::Wait(300);
    practice::PressKey('2', kHoldMs);
    practice::PracticeLogReader second(secondLog.path());
    const auto lock = second.NextLock(kLastLockMs);
    ASSERT_TRUE(lock) << "nothing locked; the client logged:\n" << secondLog.Contents();
    EXPECT_EQ(lock->card, Card::Red);
}

// The player's own W right after Quorvel's goes up, held 60 ms as Wine's key-state cache needs: it
// locks the cycle, and Quorvel counts it, so the next key casts a new cycle and locks its card.
TEST_F(ChangeOfMind, ThePlayersWJustAfterQuorvelsIsCounted) {
    Start();
    for (DWORD afterUpMs : {0, 25, 50, 75, 100}) {
        SCOPED_TRACE(testing::Message() << "the player's W " << afterUpMs << " ms after Quorvel's went up");
        ASSERT_TRUE(practice::BringToForeground(client_->window));
        reader_.SkipToEnd();
        practice::KeyDown('1');
        // Quorvel's W cast the cycle; its up, 50 ms after its down, watched as closely as the key
        // state shows it (a held key is read afresh each time; the last read of W was long ago).
        ASSERT_TRUE(reader_.NextEvent(2000)) << "Quorvel pressed no W";
        const ULONGLONG deadline = GetTickCount64() + 2000;
        while (GetAsyncKeyState('W') < 0 && GetTickCount64() < deadline) Sleep(1);
        practice::KeyUp('1');
        if (afterUpMs > 0) Sleep(afterUpMs);
        practice::KeyDown('W');
        practice::Wait(60);
        practice::KeyUp('W');
        const auto byThePlayer = reader_.NextLock(2000);
        ASSERT_TRUE(byThePlayer) << "the player's W locked nothing; the client logged:\n" << log_.Contents();
        practice::Wait(300);
        const auto locks = LocksAfter({{'2', 0}}, 1);
        EXPECT_EQ(Cards(locks), std::vector<Card>{Card::Red}) << "locked: " << Describe(locks);
        practice::Wait(400);
    }
}

}  // namespace
