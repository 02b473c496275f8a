/*
 * Follows the card cycle as plain values: a changed state comes back as the return value, so the
 * caller has to keep it. W presses go through AfterWDown, pick keys through StartOfPick, which may
 * call it too, and colour samples through AfterSample; CycleRuns and CycleUnseen judge the state
 * by its age. The clock functions work from the time since the cycle's W alone, and AfterSight
 * checks that clock against the screen.
 */
#include "card/card_cycle.h"

#include "card/game_client_contract.h"

namespace {

// A round trip that the clock lock still follows: the cycle shows that much later on the screen.
constexpr std::uint32_t kLongestRoundTripMs = 1000;

int TurnOf(CardPick pick) {
    switch (pick) {
    case CardPick::Blue: return game_client::kTurnOfBlue;
    case CardPick::Red: return game_client::kTurnOfRed;
    case CardPick::Yellow: return game_client::kTurnOfYellow;
    }
    return game_client::kTurnOfBlue;
}

}  // namespace

bool CycleUnended(const CardCycle& cycle, std::uint32_t nowMs) {
    // Unsigned: the age is right across a wrap of the clock.
    return cycle.running && nowMs - cycle.startMs < game_client::kCardCycleMs;
}

bool CycleRuns(const CardCycle& cycle, std::uint32_t nowMs) {
    return CycleUnended(cycle, nowMs) &&
           (cycle.showedACard || nowMs - cycle.startMs < CastShowsACardWithinMs(ActiveLockMode()));
}

bool CycleUnseen(const CardCycle& cycle, std::uint32_t nowMs) {
    const std::uint32_t ageMs = nowMs - cycle.startMs;
    if (ageMs >= game_client::kCardCycleMs || cycle.pointProven || cycle.calibrating) return false;
    // The flag has to stand by itself: AfterWDown clears running when it sets unseen.
    return cycle.unseen ||
           (cycle.running && !cycle.showedACard && ageMs >= CastShowsACardWithinMs(ActiveLockMode()));
}

CardCycle AfterWDown(CardCycle cycle, std::uint32_t nowMs, bool calibrating) {
    // Tested before the start below because CycleRuns is false here too, and this W would
    // otherwise count as a new cycle.
    if (!calibrating && CycleUnseen(cycle, nowMs)) {
        // It locked the cycle not seen, or cast one: either way the wait runs from this W.
        cycle.startMs = nowMs;
        cycle.running = false;
        cycle.unseen = true;
        return cycle;
    }
    if (CycleRuns(cycle, nowMs)) {
        cycle.running = false;
        return cycle;
    }
    // A fresh value drops what the last cycle showed and its unseen wait; only the number and the
    // point's proof carry over.
    CardCycle started;
    started.startMs = nowMs;
    // Wraps from 65535 to 0, so a number never equals the negative kNoCycle.
    started.number = static_cast<std::uint16_t>(cycle.number + 1);
    started.running = true;
    started.pointProven = cycle.pointProven;
    started.calibrating = calibrating;
    return started;
}

CardCycle AfterSample(CardCycle cycle, std::uint32_t nowMs, bool yellowOrRedShows) {
    if (!CycleRuns(cycle, nowMs)) return cycle;
    if (!yellowOrRedShows) {
        cycle.showedAnotherColour = true;
        return cycle;
    }
    // A HUD pixel that is yellow or red whatever the cycle does proves nothing: the change does.
    if (cycle.showedAnotherColour) cycle.pointProven = true;
    cycle.showedACard = true;
    return cycle;
}

CardCycle WithPointUnproven(CardCycle cycle) {
    cycle.pointProven = false;
    return cycle;
}

PickStart StartOfPick(CardCycle cycle, std::uint32_t nowMs, bool gameClientInFront, bool calibrating) {
    if (!calibrating && CycleUnseen(cycle, nowMs)) return {false, kNoCycle, cycle, false};
    if (CycleRuns(cycle, nowMs)) return {false, cycle.number, cycle};
    if (!gameClientInFront) return {true, kNoCycle, cycle};
    // This always starts a cycle, since the unseen and running cases returned above; the watch
    // therefore gets a new number.
    CardCycle started = AfterWDown(cycle, nowMs, calibrating);
    started.startedByPick = true;
    return {true, started.number, started};
}

bool WatchGoesOn(const CardCycle& cycle, WatchedCycle watched, std::uint32_t nowMs) {
    return watched == kNoCycle || (watched == cycle.number && CycleRuns(cycle, nowMs));
}

std::uint32_t CastShowsACardWithinMs(LockMode lock) {
    return game_client::kCastShowsACardMs + (lock == LockMode::Clock ? kLongestRoundTripMs : 0);
}

CardPick ClockCardAt(std::uint32_t sinceStartMs) {
    switch (sinceStartMs / game_client::kCardTurnMs % game_client::kCardsInTurn) {
    case game_client::kTurnOfRed: return CardPick::Red;
    case game_client::kTurnOfYellow: return CardPick::Yellow;
    default: return CardPick::Blue;
    }
}

bool ClockLetsLock(CardPick pick, std::uint32_t sinceStartMs) {
    const std::uint32_t landedMs = sinceStartMs + kLockLandsWithinMs;
    // Comparing turn indexes refuses a press too late in its turn: with 121 ms left it still lands
    // inside, with 120 ms it lands on the next turn's first millisecond.
    return landedMs < game_client::kCardCycleMs && ClockCardAt(sinceStartMs) == pick &&
           sinceStartMs / game_client::kCardTurnMs == landedMs / game_client::kCardTurnMs;
}

std::optional<std::uint32_t> ClockLockAt(CardPick pick, std::uint32_t sinceStartMs) {
    const std::uint32_t turn = static_cast<std::uint32_t>(TurnOf(pick));
    for (std::uint32_t k = turn; k * game_client::kCardTurnMs < game_client::kCardCycleMs; k += game_client::kCardsInTurn) {
        const std::uint32_t middle = k * game_client::kCardTurnMs + game_client::kCardTurnMs / 2;
        // A middle exactly at sinceStartMs still counts. For red, whose first turn is the second,
        // the first candidate lies one and a half turns after the cycle's W.
        if (middle >= sinceStartMs) return middle;
    }
    return std::nullopt;
}

CycleSight AfterSight(CycleSight sight, CardPick card, std::uint32_t sinceStartMs) {
    const auto at = static_cast<std::int32_t>(sinceStartMs);
    const auto slack = static_cast<std::int32_t>(kSampleSlackMs);
    if (sight.contradicted) return sight;
    if (!sight.seen) {
        // Before the first yellow or red, blue may just mean that no card is on screen yet, so it
        // sets no lag.
        if (card == CardPick::Blue) return sight;
        sight.seen = true;
        // Signed, because the screen may seem ahead of the clock: down to -90 ms passes as
        // sampling slack, -91 contradicts.
        sight.screenLagMs = at - TurnOf(card) * static_cast<std::int32_t>(game_client::kCardTurnMs);
        sight.contradicted = sight.screenLagMs < -slack;
        return sight;
    }
    const std::int32_t onTheClock = at - sight.screenLagMs;
    // Past the cycle's end on the screen, the slot shows no card.
    if (onTheClock + slack >= static_cast<std::int32_t>(game_client::kCardCycleMs)) return sight;
    // Early samples less the slack can fall below zero; unclamped, the cast to unsigned would make
    // them a huge time.
    const auto cardAt = [](std::int32_t ms) { return ClockCardAt(static_cast<std::uint32_t>(ms < 0 ? 0 : ms)); };
    // With a lag of 150, a sample at 1000 stands at 850 on the clock, and the card of either 760
    // or 940 is accepted.
    sight.contradicted = card != cardAt(onTheClock - slack) && card != cardAt(onTheClock + slack);
    return sight;
}
