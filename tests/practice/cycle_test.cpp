#include <gtest/gtest.h>
#include "util/win_values.h"

#include "tools/practice/practice_cycle.h"

using practice::Card;

TEST(PracticeCycle, CardShowingAtAndNextChange) {
    struct Case {
        std::int64_t now;
        Card card;
        std::int64_t nextChange;
    };
    // A cycle of 500 ms begun at 1000.
    const Case cases[] = {
        {1000, Card::Blue, 1500},   {1499, Card::Blue, 1500},   {1500, Card::Red, 2000},
        {1999, Card::Red, 2000},    {2000, Card::Yellow, 2500}, {2499, Card::Yellow, 2500},
        {2500, Card::Blue, 3000},   {4600, Card::Red, 5000},    {1000 + 500 * 3000 + 1000, Card::Yellow, 1000 + 500 * 3003},
        {900, Card::Blue, 1500},  // a clock read just before the start: still the first card
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        EXPECT_EQ(practice::CardShowingAt(1000, 500, c.now), c.card);
        EXPECT_EQ(practice::NextChangeAt(1000, 500, c.now), c.nextChange);
    }
}

TEST(PracticeCycle, OnlyAFreshWPressCounts) {
    struct Case {
        unsigned key;
        std::uint32_t keyData;
        bool fresh;
    };
    const Case cases[] = {
        {0x57, 0x00110001, true},   // W as a keyboard sends it: scan code 0x11, repeat count 1
        {0x57, 0x00000001, true},   // posted without a scan code
        {0x57, 0x40110001, false},  // auto-repeat: the key was down already
        {0x57, 0x401F0001, false},
        {0x77, 0x00110001, false},  // F8, whose code is the character 'w'
        {0x31, 0x00020001, false},  // the tool's hotkey 1 reaches the client too
        {0x51, 0x00100001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyData);
        EXPECT_EQ(practice::IsFreshWPress(c.key, c.keyData), c.fresh);
    }
}

TEST(PracticeCycle, PressesAndTicksThroughRounds) {
    enum class Step { W, Tick };
    struct Case {
        Step step;
        std::int64_t at;
        bool cyclingAfter;
        Card showingAfter;  // while cycling
        bool changed;       // ticks: a repaint is due
        std::optional<Card> locked;
        std::int64_t shownMs;
    };
    const Case cases[] = {
        {Step::Tick, 10, false, Card::Blue, false, {}, 0},  // no cycle yet: nothing to advance
        {Step::W, 100, true, Card::Blue, false, {}, 0},
        {Step::Tick, 599, true, Card::Blue, false, {}, 0},  // early tick
        {Step::Tick, 604, true, Card::Red, true, {}, 0},    // late tick: red shows from 604
        {Step::W, 700, false, Card::Red, false, Card::Red, 96},
        {Step::Tick, 1200, false, Card::Red, false, {}, 0},  // no cycle after a lock
        {Step::W, 2000, true, Card::Blue, false, {}, 0},     // a new round begins at blue
        {Step::W, 2001, false, Card::Blue, false, Card::Blue, 1},
        {Step::W, 3000, true, Card::Blue, false, {}, 0},
        {Step::Tick, 3500, true, Card::Red, true, {}, 0},
        {Step::Tick, 4000, true, Card::Yellow, true, {}, 0},
        // Blue is due at 4500 but not painted yet: the lock takes the card on the screen.
        {Step::W, 4510, false, Card::Yellow, false, Card::Yellow, 510},
    };
    practice::PracticeState state;
    state.periodMs = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        if (c.step == Step::W) {
            const auto lock = practice::PressW(state, c.at);
            ASSERT_EQ(lock.has_value(), c.locked.has_value());
            if (lock) {
                EXPECT_EQ(lock->card, *c.locked);
                EXPECT_EQ(lock->shownMs, c.shownMs);
                EXPECT_EQ(lock->cycleMs, 500);
            }
        } else {
            EXPECT_EQ(practice::AdvanceCycle(state, c.at), c.changed);
        }
        EXPECT_EQ(state.cycling, c.cyclingAfter);
        if (state.cycling) {
            EXPECT_EQ(state.showing, c.showingAfter);
        }
    }
    EXPECT_EQ(state.tally.Of(Card::Red), 1);
    EXPECT_EQ(state.tally.Of(Card::Blue), 1);
    EXPECT_EQ(state.tally.Of(Card::Yellow), 1);
    EXPECT_EQ(state.tally.Total(), 3);
    ASSERT_TRUE(state.lastLock);
    EXPECT_EQ(state.lastLock->card, Card::Yellow);
}

// As in the game: 6 s after W a cycle that was not locked ends, and W then casts nothing while it rests.
TEST(PracticeCycle, AnUnlockedCycleEndsByItselfAndWRests) {
    practice::PracticeState state;
    state.periodMs = 700;
    state.cooldownMs = 2000;
    EXPECT_FALSE(practice::PressW(state, 0));
    EXPECT_EQ(practice::NextCycleEventAt(state, 5700), 6000) << "the end comes before the next card (6300)";
    EXPECT_EQ(practice::NextCycleEventAt(state, 100), 700);
    EXPECT_TRUE(practice::AdvanceCycle(state, 5650));
    EXPECT_FALSE(practice::AdvanceCycle(state, 5999));
    EXPECT_TRUE(state.cycling);
    EXPECT_TRUE(practice::AdvanceCycle(state, 6000));
    EXPECT_FALSE(state.cycling);
    EXPECT_EQ(state.tally.Total(), 0) << "an end locks nothing";

    EXPECT_FALSE(practice::PressW(state, 7999));
    EXPECT_FALSE(state.cycling) << "W rests";
    EXPECT_FALSE(practice::PressW(state, 8000));
    EXPECT_TRUE(state.cycling);
    const auto lock = practice::PressW(state, 8300);
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->card, Card::Blue);
    EXPECT_FALSE(practice::PressW(state, 10299));
    EXPECT_FALSE(state.cycling) << "W rests after a lock too";
}

TEST(PracticeCycle, CardColoursAreTheOnesTheToolLooksFor) {
    EXPECT_EQ(practice::CardColour(Card::Yellow), RGB(255, 243, 49));
    EXPECT_EQ(practice::CardColour(Card::Red), RGB(255, 48, 86));
    // Blue and the resting slot must be neither of those, nor each other.
    for (auto other : {practice::CardColour(Card::Blue), practice::kRestingSlotColour}) {
        EXPECT_NE(other, practice::CardColour(Card::Yellow));
        EXPECT_NE(other, practice::CardColour(Card::Red));
    }
    EXPECT_NE(practice::CardColour(Card::Blue), practice::kRestingSlotColour);
    for (Card card : {Card::Blue, Card::Red, Card::Yellow})
        EXPECT_EQ(practice::CardFromName(practice::CardName(card)), card);
    EXPECT_FALSE(practice::CardFromName("green"));
}

TEST(PracticeCycle, JitterMovesEveryChannelSlightlyAndSteadily) {
    const std::uint32_t yellow = practice::CardColour(Card::Yellow);
    EXPECT_EQ(practice::JitteredColour(yellow, 0, 7), yellow);
    bool varies = false;
    for (std::uint32_t showing = 0; showing < 200; ++showing) {
        for (std::uint32_t colour : {yellow, practice::CardColour(Card::Red), std::uint32_t{RGB(0, 128, 255)}}) {
            const std::uint32_t jittered = practice::JitteredColour(colour, 6, showing);
            EXPECT_EQ(practice::JitteredColour(colour, 6, showing), jittered) << "the same showing, another colour";
            for (int shift : {0, 8, 16}) {
                const int difference =
                    static_cast<int>((jittered >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF);
                EXPECT_TRUE(difference != 0 && difference >= -6 && difference <= 6)
                    << std::hex << colour << " showing " << std::dec << showing << " channel " << shift / 8;
            }
            EXPECT_EQ(jittered >> 24, 0u);
        }
        varies = varies || practice::JitteredColour(yellow, 6, showing) != practice::JitteredColour(yellow, 6, 0);
    }
    EXPECT_TRUE(varies);
}

// A far server: what a W does shows a round trip and a part of a tick after the key, so a lock
// takes the card the screen shows then, not the one it showed at the key.
TEST(PracticeCycle, AFarServerTakesEachWLateAndInOrder) {
    practice::PracticeState state;
    state.periodMs = 500;
    state.link = {400, 0};
    practice::SendW(state, 0);
    EXPECT_FALSE(practice::TakeDuePress(state, 399));
    EXPECT_FALSE(state.cycling);
    const auto start = practice::TakeDuePress(state, 400);
    ASSERT_TRUE(start);
    EXPECT_TRUE(start->started);
    EXPECT_FALSE(start->lock);
    EXPECT_EQ(state.cycleStartMs, 400);

    EXPECT_TRUE(practice::AdvanceCycle(state, 1400));  // yellow, 1400 to 1900
    practice::SendW(state, 1500);
    EXPECT_EQ(practice::NextPressDueAt(state), 1900);
    EXPECT_TRUE(practice::AdvanceCycle(state, 1900));  // blue again
    const auto lock = practice::TakeDuePress(state, 1950);
    ASSERT_TRUE(lock && lock->lock);
    EXPECT_EQ(lock->lock->card, Card::Blue);
    EXPECT_EQ(lock->lock->onScreenAtPress, Card::Yellow);
    EXPECT_EQ(lock->lock->keyToLockMs, 400);
    EXPECT_EQ(lock->lock->shownMs, 0);
    EXPECT_FALSE(practice::NextPressDueAt(state));

    // A tick of 33 ms: each press is taken 0 to 32 ms after its round trip, and never before the
    // press made before it.
    state.link = {150, 33};
    std::int64_t earlier = 0, spread = 0;
    for (std::uint32_t press = 0; press < 200; ++press) {
        const std::int64_t pressed = 10000 + press * 5;
        const std::int64_t free = practice::PressTakenAt(state.link, pressed, press, 0);
        EXPECT_GE(free, pressed + 150);
        EXPECT_LT(free, pressed + 150 + 33);
        spread = std::max(spread, free - pressed - 150);
        const std::int64_t taken = practice::PressTakenAt(state.link, pressed, press, earlier);
        EXPECT_EQ(taken, std::max(free, earlier));
        earlier = taken;
    }
    EXPECT_GT(spread, 20) << "the part of a tick varies";
    // Presses meanwhile are taken one by one, in order: start, then lock.
    practice::PracticeState quick;
    quick.link = {300, 0};
    practice::SendW(quick, 0);
    practice::SendW(quick, 100);
    const auto first = practice::TakeDuePress(quick, 500);
    const auto second = practice::TakeDuePress(quick, 500);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->started);
    ASSERT_TRUE(second->lock);
    EXPECT_EQ(second->lock->card, Card::Blue);
    EXPECT_EQ(second->lock->onScreenAtPress, std::nullopt) << "no cycle showed at the second key";
    EXPECT_EQ(second->lock->keyToLockMs, 300);
}
