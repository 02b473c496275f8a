// What a game window the sampler finds gives the player to read: the game's rights against ours, and
// a card point outside its client area, each said once and not again for every sample.
#include <gtest/gtest.h>

#include <string>

#include "card/game_window_notes.h"

namespace {

using game_client::ClientPoint;

constexpr DWORD kLow = 0x1000, kMedium = 0x2000, kHigh = 0x3000, kSystem = 0x4000;
constexpr DWORD kAccessDenied = 5, kInvalidParameter = 87;

TEST(GameRights, AHigherLevelOrARefusalWithAccessDeniedIsNews) {
    struct Case {
        IntegrityAnswer game, own;
        RightsNews news;
    };
    const Case cases[] = {
        {{kHigh, 0}, {kMedium, 0}, RightsNews::GameRunsHigher},
        {{kSystem, 0}, {kHigh, 0}, RightsNews::GameRunsHigher},
        {{kMedium, 0}, {kMedium, 0}, RightsNews::None},
        {{kMedium, 0}, {kHigh, 0}, RightsNews::None},  // Quorvel as administrator, the game not
        {{kLow, 0}, {kMedium, 0}, RightsNews::None},
        {{0, kAccessDenied}, {kMedium, 0}, RightsNews::GameMayRunHigher},
        {{0, kAccessDenied}, {0, kInvalidParameter}, RightsNews::GameMayRunHigher},
        {{0, kInvalidParameter}, {kMedium, 0}, RightsNews::None},  // the game ended meanwhile
        {{kHigh, 0}, {0, kInvalidParameter}, RightsNews::None},    // our own level unknown: no guess
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.game.level) + "/" + std::to_string(c.game.error) + " against " +
                     std::to_string(c.own.level) + "/" + std::to_string(c.own.error));
        EXPECT_EQ(JudgeGameRights(c.game, c.own), c.news);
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

// One sampler's run of sightings, step by step.
TEST(GameWindowNotes, EachWindowOnceAndThePointAgainWhenTheClientsSizeChanges) {
    constexpr std::uintptr_t kGame = 0x10010, kRestartedGame = 0x20020;
    const ClientPoint outside{2000, 1000};
    struct Step {
        const char* what;
        std::uintptr_t window;
        SIZE client;
        bool askRights, pointOutside;
    };
    const Step steps[] = {
        {"no client yet", 0, {0, 0}, false, false},
        {"first sighting", kGame, {1366, 768}, true, true},
        {"the next sample", kGame, {1366, 768}, false, false},
        {"client gone for a sample", 0, {0, 0}, false, false},
        {"back, same window", kGame, {1366, 768}, false, false},
        {"minimised: no size", kGame, {0, 0}, false, false},
        {"restored to the same size", kGame, {1366, 768}, false, false},
        {"resized", kGame, {1280, 720}, false, true},
        {"resized so the point fits", kGame, {2560, 1440}, false, false},
        {"and back", kGame, {1280, 720}, false, true},
        {"the game started again", kRestartedGame, {1280, 720}, true, true},
        {"its next sample", kRestartedGame, {1280, 720}, false, false},
    };
    GameWindowNotes notes;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const GameWindowNotes::News news = notes.Note(step.window, step.client, outside);
        EXPECT_EQ(news.askRights, step.askRights);
        EXPECT_EQ(news.pointOutside, step.pointOutside);
    }
}

TEST(GameWindowNotes, APointWithinTheClientIsNoNews) {
    GameWindowNotes notes;
    const GameWindowNotes::News news = notes.Note(0x10010, {1600, 900}, ClientPoint{742, 817});
    EXPECT_TRUE(news.askRights);
    EXPECT_FALSE(news.pointOutside);
}

}  // namespace
