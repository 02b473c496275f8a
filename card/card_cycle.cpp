#include "card/card_cycle.h"

#include "card/game_client_contract.h"

bool CycleUnended(const CardCycle& cycle, std::uint32_t nowMs) {
    // Unsigned: the age is right across a wrap of the clock.
    return cycle.running && nowMs - cycle.startMs < game_client::kCardCycleMs;
}

bool CycleRuns(const CardCycle& cycle, std::uint32_t nowMs) {
    return CycleUnended(cycle, nowMs) && (cycle.showedACard || nowMs - cycle.startMs < game_client::kCastShowsACardMs);
}

CardCycle AfterWDown(CardCycle cycle, std::uint32_t nowMs) {
    if (CycleRuns(cycle, nowMs)) {
        cycle.running = false;
        return cycle;
    }
    return {nowMs, static_cast<std::uint16_t>(cycle.number + 1), true, false};
}

CardCycle AfterSample(CardCycle cycle, std::uint32_t nowMs, bool yellowOrRedShows) {
    if (yellowOrRedShows && CycleRuns(cycle, nowMs)) cycle.showedACard = true;
    return cycle;
}

PickStart StartOfPick(CardCycle cycle, std::uint32_t nowMs, bool gameClientInFront) {
    if (CycleRuns(cycle, nowMs)) return {false, cycle.number, cycle};
    if (!gameClientInFront) return {true, kNoCycle, cycle};
    const CardCycle started = AfterWDown(cycle, nowMs);
    return {true, started.number, started};
}

bool WatchGoesOn(const CardCycle& cycle, WatchedCycle watched, std::uint32_t nowMs) {
    return watched == kNoCycle || (watched == cycle.number && CycleRuns(cycle, nowMs));
}
