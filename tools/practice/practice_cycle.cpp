/*
 * Keeps the rules of the card cycle as functions over one PracticeState, with the time passed in
 * by the caller and no clock read here. SendW queues a press with the time at which it takes
 * effect, TakeDuePress later applies it through PressW, and AdvanceCycle changes the card or ends
 * the cycle. NextPressDueAt and NextCycleEventAt tell the caller when there is work again. Presses
 * are applied in queue order, and a lock takes the card stored in the state, not one computed from
 * the time.
 */
#include "tools/practice/practice_cycle.h"

#include "card/game_client_contract.h"

namespace practice {
namespace {

constexpr std::uint32_t ColourValue(::CardColour colour) {
    return static_cast<std::uint32_t>(colour.red) | static_cast<std::uint32_t>(colour.green) << 8 |
           static_cast<std::uint32_t>(colour.blue) << 16;
}

// A steady spread of numbers from a showing and a channel (a 32-bit integer hash).
std::uint32_t Mixed(std::uint32_t value) {
    // A multiplication carries bits only upwards, so the shifts bring the high bits down again.
    // Callers use the low bits through a remainder and need them well mixed.
    value ^= value >> 16;
    value *= 0x7FEB352Du;
    value ^= value >> 15;
    value *= 0x846CA68Bu;
    value ^= value >> 16;
    return value;
}

}  // namespace

const char* CardName(Card card) {
    switch (card) {
    case Card::Blue: return "blue";
    case Card::Red: return "red";
    case Card::Yellow: return "yellow";
    }
    return "";
}

// Compares against CardName itself, so the two directions cannot drift apart. Case counts: "Blue"
// gives none.
std::optional<Card> CardFromName(std::string_view name) {
    for (Card card : {Card::Blue, Card::Red, Card::Yellow}) {
        if (name == CardName(card)) return card;
    }
    return std::nullopt;
}

std::uint32_t CardColour(Card card) {
    switch (card) {
    case Card::Blue: return ColourValue(game_client::kBlueCard);
    case Card::Red: return ColourValue(game_client::kRedCard);
    case Card::Yellow: return ColourValue(game_client::kYellowCard);
    }
    return 0;
}

std::uint32_t JitteredColour(std::uint32_t colour, int jitter, std::uint32_t showing) {
    if (jitter <= 0) return colour;
    std::uint32_t jittered = 0;
    for (int channel = 0; channel < 3; ++channel) {
        // Three numbers for each showing give every channel its own input, so the channels do not
        // move in step.
        const std::uint32_t random = Mixed(showing * 3u + static_cast<std::uint32_t>(channel));
        const int step = 1 + static_cast<int>(random % static_cast<std::uint32_t>(jitter));
        const int value = static_cast<int>((colour >> (8 * channel)) & 0xFF);
        // The direction comes from bit 16 because the step already depends on the low bits; with
        // an even jitter, bit 0 would tie the direction to the step.
        const bool up = (random >> 16) & 1;
        // With step 4, a channel at 254 cannot go up and becomes 250, and one at 2 cannot go down
        // and becomes 6. One of the two ways fits for steps up to 128.
        const int moved = (up && value + step <= 255) || value - step < 0 ? value + step : value - step;
        jittered |= static_cast<std::uint32_t>(moved) << (8 * channel);
    }
    return jittered;
}

Card CardShowingAt(std::int64_t startMs, int periodMs, std::int64_t nowMs) {
    if (nowMs <= startMs) return Card::Blue;
    // Start 1000, period 500, now 2600: 1600 / 500 is 3, and 3 % 3 is 0, blue again. The period
    // must be above 0.
    return static_cast<Card>(((nowMs - startMs) / periodMs) % kCardCount);
}

std::int64_t NextChangeAt(std::int64_t startMs, int periodMs, std::int64_t nowMs) {
    // Handled apart because integer division rounds towards zero, which would give wrong periods
    // for times before the start.
    if (nowMs < startMs) return startMs + periodMs;
    // The + 1 keeps the result after nowMs even on a boundary: start 1000, period 500, now 1500
    // gives 2000.
    return startMs + ((nowMs - startMs) / periodMs + 1) * periodMs;
}

bool IsFreshWPress(unsigned virtualKey, std::uint32_t keyData) {
    return virtualKey == kWKey && (keyData & (1u << 30)) == 0;
}

std::optional<Lock> PressW(PracticeState& state, std::int64_t nowMs) {
    if (!state.cycling) {
        // A press during the rest is dropped, not kept for later.
        if (nowMs < state.restsUntilMs) return std::nullopt;
        state.cycling = true;
        state.cycleStartMs = nowMs;
        state.showing = Card::Blue;
        state.shownSinceMs = nowMs;
        ++state.showings;
        return std::nullopt;
    }
    const Lock lock{state.showing, nowMs - state.shownSinceMs, state.periodMs, state.showing, 0};
    state.cycling = false;
    state.restsUntilMs = nowMs + state.cooldownMs;
    state.lastLock = lock;
    ++state.tally.locks[static_cast<int>(lock.card)];
    return lock;
}

std::int64_t PressTakenAt(const ServerLink& link, std::int64_t pressedMs, std::uint32_t pressNumber,
                          std::int64_t earlierTakenMs) {
    // The remainder lies between 0 and tickMs - 1.
    const std::int64_t tickPart = link.tickMs > 0 ? Mixed(pressNumber) % static_cast<std::uint32_t>(link.tickMs) : 0;
    const std::int64_t taken = pressedMs + link.lagMs + tickPart;
    // If one press is taken at 1150 and the next works out at 1120, the next is moved to 1150 as
    // well.
    return taken > earlierTakenMs ? taken : earlierTakenMs;
}

std::optional<Card> CardOnScreen(const PracticeState& state) {
    if (!state.cycling) return std::nullopt;
    return state.showing;
}

void SendW(PracticeState& state, std::int64_t nowMs) {
    const std::int64_t earlier = state.pending.empty() ? nowMs : state.pending.back().takenMs;
    state.pending.push_back({nowMs, PressTakenAt(state.link, nowMs, state.presses++, earlier), CardOnScreen(state)});
}

std::optional<TakenPress> TakeDuePress(PracticeState& state, std::int64_t nowMs) {
    if (state.pending.empty() || state.pending.front().takenMs > nowMs) return std::nullopt;
    // Copied, since pop_front destroys the element that front refers to.
    const PendingPress press = state.pending.front();
    state.pending.pop_front();
    const bool wasCycling = state.cycling;
    TakenPress taken;
    // Applied at its own due time, not at nowMs, so a late call does not lengthen the measured
    // reaction.
    taken.lock = PressW(state, press.takenMs);
    taken.started = !wasCycling && state.cycling;
    if (taken.lock) {
        taken.lock->onScreenAtPress = press.onScreen;
        taken.lock->keyToLockMs = press.takenMs - press.pressedMs;
        // PressW has already stored the lock with the values of an undelayed press, so the
        // completed one replaces it.
        state.lastLock = taken.lock;
    }
    return taken;
}

std::optional<std::int64_t> NextPressDueAt(const PracticeState& state) {
    if (state.pending.empty()) return std::nullopt;
    return state.pending.front().takenMs;
}

bool AdvanceCycle(PracticeState& state, std::int64_t nowMs) {
    if (!state.cycling) return false;
    // The end is tested before the card, so a cycle that is over shows no further card.
    if (nowMs - state.cycleStartMs >= state.cycleEndMs) {
        state.cycling = false;
        state.restsUntilMs = nowMs + state.cooldownMs;
        return true;
    }
    const Card due = CardShowingAt(state.cycleStartMs, state.periodMs, nowMs);
    if (due == state.showing) return false;
    state.showing = due;
    // Counts from when the change is made, not from when it was due, so shownMs measures what was
    // visible.
    state.shownSinceMs = nowMs;
    ++state.showings;
    return true;
}

// Meant for a running cycle: the start time it reads is left over from the last cycle when none
// runs.
std::int64_t NextCycleEventAt(const PracticeState& state, std::int64_t nowMs) {
    const std::int64_t nextCard = NextChangeAt(state.cycleStartMs, state.periodMs, nowMs);
    const std::int64_t end = state.cycleStartMs + state.cycleEndMs;
    return nextCard < end ? nextCard : end;
}

}  // namespace practice
