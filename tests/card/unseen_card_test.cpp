// When the player is told that a pick's W showed no card: once per game window and client size, at the
// end of the cast's time, never while the calibration watches, and with the picture first when it
// never changed.
#include <gtest/gtest.h>

#include "card/unseen_card.h"

namespace {

using game_client::kCastShowsACardMs;

// Not 0, so that the elapsed time must be counted from the cycle's start and not from the clock's
// zero.
constexpr std::uint32_t kStart = 50'000;
constexpr std::uintptr_t kGame = 0x10010;
constexpr CardColour kHud{20, 30, 40}, kBlue{52, 120, 255};

// A cycle that gets the player told unless a test changes it. The pick flag is needed: a cycle
// without it, the player's own cast, gives no news.
CardCycle PicksCycle(std::uint32_t startMs = kStart, std::uint16_t number = 1) {
    CardCycle cycle{startMs, number, true, false};
    cycle.startedByPick = true;
    return cycle;
}

// The notes live as long as this struct, so several runs of Take share what has already been told,
// and the count adds up over them.
struct Samples {
    UnseenCardNotes notes;
    int told = 0;
    bool samePicture = false;
    // Samples every 70 ms through the cast's time and a little past it.
    void Take(const CardCycle& cycle, SIZE client, std::optional<CardColour> first, std::optional<CardColour> rest,
                 bool calibrating = false, std::uintptr_t window = kGame) {
        // The extra 140 ms bring at least two samples at or after the end of the cast's time, so
        // news given twice for one cycle would be counted twice. Only the sample at 0 gets the
        // first colour; all later ones get the other.
        for (std::uint32_t at = 0; at <= kCastShowsACardMs + 140; at += 70) {
            const auto news = notes.Note(cycle, cycle.startMs + at, {window, client, at == 0 ? first : rest}, calibrating);
            if (!news) continue;
            ++told;
            samePicture = news->samePictureOrFailed;
        }
    }
};

TEST(UnseenCardNotes, OncePerWindowAndClientSize) {
    Samples run;
    // A single sample at the very start, with the cast's time still ahead, so nothing can be
    // judged yet.
    run.notes.Note(PicksCycle(), kStart, {kGame, {1920, 1080}, kHud}, false);
    EXPECT_TRUE(run.notes.AwaitsASample()) << "the samples go on until the silence is judged";
    run.Take(PicksCycle(), {1920, 1080}, kHud, kBlue);
    EXPECT_EQ(run.told, 1);
    EXPECT_FALSE(run.samePicture) << "the point changed colour: the card is elsewhere";
    EXPECT_FALSE(run.notes.AwaitsASample());
    run.Take(PicksCycle(kStart + 7000, 2), {1920, 1080}, kHud, kBlue);
    EXPECT_EQ(run.told, 1) << "the same window and size";
    run.Take(PicksCycle(kStart + 14000, 3), {1280, 720}, kHud, kBlue);
    EXPECT_EQ(run.told, 2) << "a new size";
    // 1920 by 1080 has been told before, but for the other window; the window alone makes this
    // new.
    run.Take(PicksCycle(kStart + 21000, 4), {1920, 1080}, kHud, kBlue, false, 0x20020);
    EXPECT_EQ(run.told, 3) << "a new window";

    // The same start and number as the cycle noted just below, so the second note shows that cycle
    // ended, 300 ms in, and not a new one.
    CardCycle locked = PicksCycle(kStart + 28000, 5);
    locked.running = false;  // W ended it before its cast time was over
    run.notes.Note(PicksCycle(kStart + 28000, 5), kStart + 28000, {kGame, {1920, 1080}, kHud}, false);
    run.notes.Note(locked, kStart + 28300, {kGame, {1920, 1080}, kHud}, false);
    EXPECT_FALSE(run.notes.AwaitsASample());
}

TEST(UnseenCardNotes, APictureThatNeverChangesOrCannotBeReadPutsTheDisplayModeFirst) {
    struct Case {
        const char* name;
        std::optional<CardColour> first, rest;
        bool samePicture;
    };
    // One failed read is enough for the flag, even when the later samples do give a colour.
    const Case cases[] = {
        {"all black", CardColour{0, 0, 0}, CardColour{0, 0, 0}, true},
        {"the read failed", std::nullopt, std::nullopt, true},
        {"failed once", std::nullopt, kBlue, true},
        {"colours the tool does not match", kHud, kBlue, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New notes for each case, since all of them use the same window and size and only the
        // first would be told.
        Samples run;
        run.Take(PicksCycle(), {1920, 1080}, c.first, c.rest);
        // Must hold first: the flag starts as false, so the last case would pass even if nothing
        // had been told.
        ASSERT_EQ(run.told, 1);
        EXPECT_EQ(run.samePicture, c.samePicture);
    }
}

TEST(UnseenCardNotes, NothingWhereACardShowedThePointIsProvenTheCalibrationWatchesOrThePlayerCast) {
    // Each case differs in one thing from a cycle that is told with these same samples, so that
    // one thing must be what keeps it silent.
    CardCycle seen = PicksCycle();
    seen.showedACard = true;
    CardCycle proven = PicksCycle();
    proven.pointProven = true;
    // The calibration counts in two ways: as the mark on its own cycle here, and as the argument
    // to Note while its window is open, where the cycle is an ordinary pick's.
    CardCycle calibrations = PicksCycle();
    calibrations.calibrating = true;
    CardCycle players = PicksCycle();
    players.startedByPick = false;
    const struct {
        const char* name;
        CardCycle cycle;
        bool calibrating;
    } cases[] = {
        {"a card showed", seen, false},
        {"the point is proven", proven, false},
        {"the calibration's cycle", calibrations, false},
        {"the calibration window open", PicksCycle(), true},
        {"the player's own W", players, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With new notes, a count of 0 cannot come from the window and size having been told
        // already.
        Samples run;
        run.Take(c.cycle, {1920, 1080}, kHud, kBlue, c.calibrating);
        EXPECT_EQ(run.told, 0);
    }
}

}  // namespace
