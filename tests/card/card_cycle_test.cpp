// The card cycle as the tool follows it: what starts and ends one, and what a pick key does inside
// and outside one.
#include <gtest/gtest.h>

#include <vector>

#include "card/card_cycle.h"
#include "card/game_client_contract.h"

namespace {

using game_client::kCardCycleMs;
using game_client::kCastShowsACardMs;

// Checks the card cycle as plain values: each function takes a CardCycle and a time, and those
// that change it return a new one. CycleRuns judges whether a cycle is on, AfterWDown, AfterSample
// and StartOfPick give the cycle after an event, and WatchGoesOn compares the number a watch was
// armed with against the current cycle. Since the time is an argument, the tests can stand exactly
// on a limit or across a wrap of the clock.
constexpr std::uint32_t kStart = 10'000;

// A cycle at a point already proven: a silence is a W on cooldown there.
CardCycle Running(bool showedACard, std::uint32_t startMs = kStart, std::uint16_t number = 7) {
    CardCycle cycle{startMs, number, true, showedACard};
    cycle.pointProven = true;
    return cycle;
}

// The same where no card has been seen changing yet.
CardCycle Unproven(CardCycle cycle) { return WithPointUnproven(cycle); }

CardCycle W(CardCycle cycle, std::uint32_t nowMs) { return AfterWDown(cycle, nowMs, false); }

TEST(CardCycle, RunsUntilItsTimeOrUntilACastThatShowsNoCardIsOverdue) {
    struct Case {
        const char* name;
        CardCycle cycle;
        std::uint32_t nowMs;
        bool runs;
        bool unended;  // as a watch that saw its cards judges it
    };
    const Case cases[] = {
        {"none started", CardCycle{}, kStart, false, false},
        {"just cast", Running(false), kStart, true, true},
        {"no card yet, just in time", Running(false), kStart + kCastShowsACardMs - 1, true, true},
        {"no card in time: W was on cooldown", Running(false), kStart + kCastShowsACardMs, false, true},
        {"no card, near its end", Running(false), kStart + kCardCycleMs - 1, false, true},
        {"a card showed, near its end", Running(true), kStart + kCardCycleMs - 1, true, true},
        {"a card showed, at its end", Running(true), kStart + kCardCycleMs, false, false},
        {"no card, at its end", Running(false), kStart + kCardCycleMs, false, false},
        {"ended by W", {kStart, 7, false, true}, kStart + 100, false, false},
        {"across a wrap of the clock", Running(true, 0xFFFFFF00u), 0x100, true, true},
        {"across a wrap, at its end", Running(true, 0xFFFFFF00u), 0xFFFFFF00u + kCardCycleMs, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CycleRuns(c.cycle, c.nowMs), c.runs);
        EXPECT_EQ(CycleUnended(c.cycle, c.nowMs), c.unended);
    }
}

TEST(CardCycle, AWStartsACycleWhenNoneRunsAndEndsTheRunningOne) {
    const CardCycle started = W(CardCycle{}, kStart);
    EXPECT_TRUE(CycleRuns(started, kStart));
    EXPECT_EQ(started.number, 1);
    EXPECT_EQ(started.startMs, kStart);
    EXPECT_FALSE(started.showedACard);

    const CardCycle ended = W(Running(true), kStart + 800);
    EXPECT_FALSE(CycleRuns(ended, kStart + 800));
    EXPECT_EQ(ended.number, 7);

    // A cycle past its time, or a cast that showed no card, is not running: the W casts again.
    for (const CardCycle& over : {Running(true, kStart - kCardCycleMs), Running(false, kStart - kCastShowsACardMs)}) {
        const CardCycle next = W(over, kStart);
        EXPECT_TRUE(CycleRuns(next, kStart));
        EXPECT_EQ(next.number, 8);
        EXPECT_EQ(next.startMs, kStart);
    }
    EXPECT_EQ(W(Running(true, kStart, 0xFFFF), kStart + kCardCycleMs).number, 0) << "the number wraps";
}

TEST(CardCycle, OnlyYellowOrRedInTheRunningCycleShowsTheCastWasReal) {
    // At late, a cast that has shown no card is already over, so a cycle still running then proves
    // that the sample was taken as evidence.
    const std::uint32_t soon = kStart + 500, late = kStart + kCastShowsACardMs;
    EXPECT_TRUE(CycleRuns(AfterSample(Running(false), soon, true), late));
    EXPECT_FALSE(CycleRuns(AfterSample(Running(false), soon, false), late)) << "blue alone";
    EXPECT_FALSE(AfterSample(Running(false), late, true).showedACard) << "too late: the cast was on cooldown";
    EXPECT_FALSE(AfterSample(CardCycle{}, soon, true).showedACard) << "a card with no cycle";
    EXPECT_FALSE(AfterSample({kStart, 7, false, false}, soon, true).showedACard) << "after W ended it";
}

TEST(CardCycle, APickKeyInsideACycleWatchesItWithoutAW) {
    struct Case {
        const char* name;
        CardCycle cycle;
        bool gameClientInFront;
        bool pressW;
        WatchedCycle watched;
        bool runsAfter;
    };
    const Case cases[] = {
        {"no cycle: W casts one", CardCycle{}, true, true, 1, true},
        {"inside a cycle: no W, the same cycle", Running(false), true, false, 7, true},
        {"inside a cycle, another window in front", Running(true), false, false, 7, true},
        {"after a cycle's time: W casts the next", Running(true, kStart - kCardCycleMs), true, true, 8, true},
        {"a W on cooldown: the next key casts again", Running(false, kStart - kCastShowsACardMs), true, true, 8, true},
        {"no cycle, the W goes to another window", {kStart, 7, false, true}, false, true, kNoCycle, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PickStart start = StartOfPick(c.cycle, kStart, c.gameClientInFront, false);
        EXPECT_EQ(start.pressW, c.pressW);
        EXPECT_EQ(start.watched, c.watched);
        EXPECT_EQ(CycleRuns(start.cycle, kStart), c.runsAfter);
    }
}

TEST(CardCycle, AWatchEndsWithItsCycle) {
    const CardCycle cycle = Running(true);
    const std::uint32_t soon = kStart + 300;
    EXPECT_TRUE(WatchGoesOn(cycle, 7, soon));
    EXPECT_FALSE(WatchGoesOn(cycle, 6, soon)) << "armed for an earlier cycle";
    EXPECT_FALSE(WatchGoesOn(W(cycle, soon), 7, soon)) << "W locked a card";
    EXPECT_FALSE(WatchGoesOn(cycle, 7, kStart + kCardCycleMs)) << "the cycle's time is over";
    EXPECT_FALSE(WatchGoesOn(W(W(cycle, soon), soon + 400), 7, soon + 400)) << "the next cycle";
    EXPECT_TRUE(WatchGoesOn(CardCycle{}, kNoCycle, soon)) << "armed for no cycle";
    EXPECT_TRUE(WatchGoesOn(cycle, kNoCycle, soon));
}

// A point is proven when, within one cycle, yellow or red follows another colour there.
TEST(CardCycle, APointIsProvenByACardAfterAnotherColourInOneCycle) {
    const std::uint32_t t = kStart + 100;
    struct Case {
        const char* name;
        std::vector<bool> yellowOrRed;  // samples 100 ms apart from t
        std::uint32_t firstSampleMs;
        bool proven;
    };
    const Case cases[] = {
        {"blue, then red", {false, false, true}, t, true},
        {"red at once: a HUD pixel that is red proves nothing", {true, true, true}, t, false},
        {"another colour only", {false, false, false}, t, false},
        {"the card after the cast's time: no cycle ran", {false, true}, kStart + kCastShowsACardMs, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardCycle cycle = W(CardCycle{}, kStart);
        std::uint32_t now = c.firstSampleMs;
        for (bool card : c.yellowOrRed) {
            cycle = AfterSample(cycle, now, card);
            now += 100;
        }
        EXPECT_EQ(cycle.pointProven, c.proven);
    }
    // Kept by the next cycles, until a new window, size or settings.
    CardCycle proven = AfterSample(AfterSample(W(CardCycle{}, kStart), t, false), t + 100, true);
    proven = W(W(proven, t + 200), t + 300);
    EXPECT_TRUE(proven.pointProven);
    EXPECT_FALSE(proven.showedAnotherColour) << "a new cycle proves afresh";
    EXPECT_FALSE(WithPointUnproven(proven).pointProven);
}

// At a point not proven a silence may be a cycle the tool cannot see: no W for a pick until the
// game's cycle time after the last W, whoever pressed it. Each step follows the one before.
TEST(CardCycle, AtAPointNotProvenASilenceHoldsThePicksUntilTheCycleTimeAfterTheLastW) {
    struct Step {
        const char* what;
        std::uint32_t atMs;  // after kStart
        bool playersW;       // else a pick key
        bool pressW, arms;   // the pick's
    };
    const Step steps[] = {
        {"a pick casts", 0, false, true, true},
        {"a pick inside the cast's time watches without W", 1000, false, false, true},
        {"no card in the cast's time: the next key presses nothing", 2300, false, false, false},
        {"the player's W", 3000, true, false, false},
        {"just before the cycle time after it: nothing", 3000 + kCardCycleMs - 1, false, false, false},
        {"the cycle time after the player's W: a pick casts", 3000 + kCardCycleMs, false, true, true},
    };
    CardCycle cycle;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const std::uint32_t now = kStart + step.atMs;
        if (step.playersW) {
            cycle = W(cycle, now);
            EXPECT_TRUE(CycleUnseen(cycle, now));
            continue;
        }
        const PickStart start = StartOfPick(cycle, now, true, false);
        EXPECT_EQ(start.pressW, step.pressW);
        EXPECT_EQ(start.armsWatch, step.arms);
        cycle = start.cycle;
    }
}

TEST(CardCycle, WhereTheCardWasSeenOrTheCalibrationWatchesASilenceIsACooldownAsBefore) {
    const std::uint32_t silent = kStart + 2300;
    struct Case {
        const char* name;
        CardCycle cycle;
        bool calibrating;  // at the pick
        bool pressW;
        WatchedCycle watched;
    };
    CardCycle seenUnproven = Unproven(Running(true));
    CardCycle calibrations = Unproven(Running(false));
    calibrations.calibrating = true;
    const Case cases[] = {
        {"proven: W was on cooldown, the key casts", Running(false), false, true, 8},
        {"a card seen, not proven: the cycle runs", seenUnproven, false, false, 7},
        {"a cycle the calibration watched", calibrations, false, true, 8},
        {"the calibration open at the key", Unproven(Running(false)), true, true, 8},
        {"not proven, silent: nothing", Unproven(Running(false)), false, false, kNoCycle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PickStart start = StartOfPick(c.cycle, silent, true, c.calibrating);
        EXPECT_EQ(start.pressW, c.pressW);
        EXPECT_EQ(start.watched, c.watched);
    }
    // Blue first in a cycle it starts keeps its rule: the key casts and watches that cycle.
    const PickStart blue = StartOfPick(Unproven(Running(false, kStart - kCardCycleMs)), kStart, true, false);
    EXPECT_TRUE(blue.pressW);
    EXPECT_TRUE(blue.armsWatch);
    EXPECT_TRUE(blue.cycle.startedByPick);
    EXPECT_TRUE(WatchGoesOn(blue.cycle, blue.watched, kStart + 100));
}

}  // namespace

// Under the clock lock a cast may show its first card up to a round trip of 1 s later before its W
// counts as none.
TEST(CardCycle, TheClockLockWaitsASecondLongerForTheCastsFirstCard) {
    EXPECT_EQ(CastShowsACardWithinMs(LockMode::Sight), kCastShowsACardMs);
    EXPECT_EQ(CastShowsACardWithinMs(LockMode::Clock), kCastShowsACardMs + 1000);
    CardSettings clock;
    clock.lock = LockMode::Clock;
    for (const auto& [settings, runsAt2s] : {std::pair{CardSettings{}, false}, std::pair{clock, true}}) {
        UseSettings(settings);
        EXPECT_EQ(CycleRuns(Running(false), kStart + 2000), runsAt2s);
        EXPECT_FALSE(CycleRuns(Running(false), kStart + 2500));
        EXPECT_TRUE(CycleRuns(Running(true), kStart + 2500));
    }
    UseSettings(CardSettings{});
}

TEST(CardCycle, TheClockPutsEachCardInItsTurn) {
    using P = CardPick;
    struct Case {
        std::uint32_t sinceStartMs;
        CardPick card;
        std::optional<std::uint32_t> yellowAt, redAt, blueAt;  // ClockLockAt
        bool yellowLands, redLands, blueLands;                 // ClockLetsLock
    };
    const Case cases[] = {
        {0, P::Blue, 1250, 750, 250, false, false, true},
        {379, P::Blue, 1250, 750, 1750, false, false, true},
        {380, P::Blue, 1250, 750, 1750, false, false, false},  // blue ends before the W can land
        {499, P::Blue, 1250, 750, 1750, false, false, false},
        {500, P::Red, 1250, 750, 1750, false, true, false},
        {750, P::Red, 1250, 750, 1750, false, true, false},
        {751, P::Red, 1250, 2250, 1750, false, true, false},  // the middle is past: red's next turn
        {920, P::Red, 1250, 2250, 1750, false, false, false},  // a change of mind 80 ms before red's end
        {1000, P::Yellow, 1250, 2250, 1750, true, false, false},
        {1500, P::Blue, 2750, 2250, 1750, false, false, true},
        {4251, P::Yellow, 5750, 5250, 4750, true, false, false},
        {5250, P::Red, 5750, 5250, std::nullopt, false, true, false},
        {5751, P::Yellow, std::nullopt, std::nullopt, std::nullopt, true, false, false},
        {5879, P::Yellow, std::nullopt, std::nullopt, std::nullopt, true, false, false},
        {5880, P::Yellow, std::nullopt, std::nullopt, std::nullopt, false, false, false},  // lands after the cycle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sinceStartMs);
        EXPECT_EQ(ClockCardAt(c.sinceStartMs), c.card);
        EXPECT_EQ(ClockLockAt(P::Yellow, c.sinceStartMs), c.yellowAt);
        EXPECT_EQ(ClockLockAt(P::Red, c.sinceStartMs), c.redAt);
        EXPECT_EQ(ClockLockAt(P::Blue, c.sinceStartMs), c.blueAt);
        EXPECT_EQ(ClockLetsLock(P::Yellow, c.sinceStartMs), c.yellowLands);
        EXPECT_EQ(ClockLetsLock(P::Red, c.sinceStartMs), c.redLands);
        EXPECT_EQ(ClockLetsLock(P::Blue, c.sinceStartMs), c.blueLands);
    }
    // Every lock time the clock gives lands in its own card's turn.
    for (CardPick pick : {P::Yellow, P::Red, P::Blue})
        for (std::uint32_t at = 0; at < kCardCycleMs; at += 7)
            if (const auto lockAt = ClockLockAt(pick, at)) {
                EXPECT_GE(*lockAt, at);
                EXPECT_TRUE(ClockLetsLock(pick, *lockAt)) << *lockAt;
            }
}

// The first yellow or red tells how late the screen runs; a card the clock, so late, does not put
// there contradicts the clock.
TEST(CardCycle, WhatTheScreenShowsAgainstTheClock) {
    using P = CardPick;
    struct Sample {
        CardPick card;
        std::uint32_t at;
        bool seen, contradicted;
        std::int32_t lagMs;
    };
    struct Case {
        const char* name;
        std::vector<Sample> samples;
    };
    const Case cases[] = {
        {"no lag", {{P::Blue, 70, false, false, 0}, {P::Red, 540, true, false, 40}, {P::Red, 960, true, false, 40},
                    {P::Yellow, 1030, true, false, 40}, {P::Blue, 1530, true, false, 40}, {P::Red, 2020, true, false, 40}}},
        {"a 400 ms round trip", {{P::Blue, 880, false, false, 0}, {P::Red, 930, true, false, 430},
                                 {P::Yellow, 1440, true, false, 430}, {P::Blue, 1950, true, false, 430}}},
        {"the screen's card where the clock has another",
         {{P::Red, 540, true, false, 40}, {P::Blue, 800, true, true, 40}, {P::Red, 900, true, true, 40}}},
        {"a card before the clock has it", {{P::Red, 300, true, true, -200}}},
        {"yellow where red was due: a missed W", {{P::Red, 540, true, false, 40}, {P::Yellow, 2100, true, true, 40}}},
        {"the slot at rest after the cycle", {{P::Red, 600, true, false, 100}, {P::Blue, 6050, true, false, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CycleSight sight;
        for (const Sample& sample : c.samples) {
            SCOPED_TRACE(sample.at);
            sight = AfterSight(sight, sample.card, sample.at);
            EXPECT_EQ(sight.seen, sample.seen);
            EXPECT_EQ(sight.contradicted, sample.contradicted);
            if (sight.seen) {
                EXPECT_EQ(sight.screenLagMs, sample.lagMs);
            }
        }
    }
}
