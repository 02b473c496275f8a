// What a game window the sampler finds gives the player to read: a game blocked from us, and a card
// point outside its client area, each said once and not again for every sample.
#include <gtest/gtest.h>

#include <string>

#include "card/game_window_notes.h"

namespace {

using game_client::ClientPoint;

constexpr DWORD kAccessDenied = 5, kTimeout = 1460, kInvalidWindow = 1400;

TEST(GameRights, OnlyAccessDeniedIsTheBlockAndOnlySuccessOrItIsAnAnswer) {
    struct Case {
        DWORD error;
        GameAnswer answer;
    };
    const Case cases[] = {
        {0, GameAnswer::Taken},
        {kAccessDenied, GameAnswer::Blocked},
        {kTimeout, GameAnswer::NotYet},        // busy, or hung (asked with abort if hung)
        {kInvalidWindow, GameAnswer::NotYet},  // the window went meanwhile
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(JudgeGameAnswer(c.error), c.answer);
    }
}

TEST(GameRights, PointInClientHasNoPixelBeyondTheLastRowOrColumn) {
    const SIZE client{1366, 768};
    EXPECT_TRUE(PointInClient(ClientPoint{0, 0}, client));
    EXPECT_TRUE(PointInClient(ClientPoint{1365, 767}, client));
    EXPECT_FALSE(PointInClient(ClientPoint{1366, 767}, client));
    EXPECT_FALSE(PointInClient(ClientPoint{1365, 768}, client));
    EXPECT_FALSE(PointInClient(ClientPoint{2000, 1000}, client));
    EXPECT_FALSE(PointInClient(ClientPoint{-1, 10}, client));
    EXPECT_FALSE(PointInClient(std::nullopt, client)) << "a client too small to give a point";
}

// One sampler's run of sightings, step by step, with the answer each question got.
TEST(GameWindowNotes, EachWindowAskedUntilItAnswersAndThePointAgainWhenTheClientsSizeChanges) {
    constexpr std::uintptr_t kGame = 0x10010, kRestartedGame = 0x20020;
    const ClientPoint outside{2000, 1000};
    struct Step {
        const char* what;
        std::uintptr_t window;
        SIZE client;
        bool askBlocked, pointOutside;
        GameAnswer answer;  // given when asked
    };
    const Step steps[] = {
        {"no client yet", 0, {0, 0}, false, false, GameAnswer::NotYet},
        {"first sighting, still loading", kGame, {1366, 768}, true, true, GameAnswer::NotYet},
        {"the next sample asks again", kGame, {1366, 768}, true, false, GameAnswer::NotYet},
        {"client gone for a sample", 0, {0, 0}, false, false, GameAnswer::NotYet},
        {"back, same window, answers", kGame, {1366, 768}, true, false, GameAnswer::Taken},
        {"answered: not asked again", kGame, {1366, 768}, false, false, GameAnswer::NotYet},
        {"minimised: no size", kGame, {0, 0}, false, false, GameAnswer::NotYet},
        {"restored to the same size", kGame, {1366, 768}, false, false, GameAnswer::NotYet},
        {"resized", kGame, {1280, 720}, false, true, GameAnswer::NotYet},
        {"resized so the point fits", kGame, {2560, 1440}, false, false, GameAnswer::NotYet},
        {"and back", kGame, {1280, 720}, false, true, GameAnswer::NotYet},
        {"the game started again, blocked", kRestartedGame, {1280, 720}, true, true, GameAnswer::Blocked},
        {"its next sample", kRestartedGame, {1280, 720}, false, false, GameAnswer::NotYet},
    };
    GameWindowNotes notes;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const GameWindowNotes::News news = notes.Note(step.window, step.client, outside);
        EXPECT_EQ(news.askBlocked, step.askBlocked);
        EXPECT_EQ(news.pointOutside, step.pointOutside);
        if (news.askBlocked) notes.NoteAnswer(step.window, step.answer);
    }
}

TEST(GameWindowNotes, APointWithinTheClientIsNoNews) {
    GameWindowNotes notes;
    const GameWindowNotes::News news = notes.Note(0x10010, {1600, 900}, ClientPoint{742, 817});
    EXPECT_TRUE(news.askBlocked);
    EXPECT_FALSE(news.pointOutside);
}

}  // namespace
