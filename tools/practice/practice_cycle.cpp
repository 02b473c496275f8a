#include "tools/practice/practice_cycle.h"

namespace practice {

const char* CardName(Card card) {
    switch (card) {
    case Card::Blue: return "blue";
    case Card::Red: return "red";
    case Card::Yellow: return "yellow";
    }
    return "";
}

std::optional<Card> CardFromName(std::string_view name) {
    for (Card card : {Card::Blue, Card::Red, Card::Yellow}) {
        if (name == CardName(card)) return card;
    }
    return std::nullopt;
}

std::uint32_t CardColour(Card card) {
    switch (card) {
    case Card::Blue: return 0x00FF7834;    // red 52, green 120, blue 255
    case Card::Red: return 0x005630FF;     // red 255, green 48, blue 86
    case Card::Yellow: return 0x0031F3FF;  // red 255, green 243, blue 49
    }
    return 0;
}

Card CardShowingAt(std::int64_t startMs, int periodMs, std::int64_t nowMs) {
    if (nowMs <= startMs) return Card::Blue;
    return static_cast<Card>(((nowMs - startMs) / periodMs) % kCardCount);
}

std::int64_t NextChangeAt(std::int64_t startMs, int periodMs, std::int64_t nowMs) {
    if (nowMs < startMs) return startMs + periodMs;
    return startMs + ((nowMs - startMs) / periodMs + 1) * periodMs;
}

bool IsFreshWPress(unsigned virtualKey, std::uint32_t keyData) {
    return virtualKey == kWKey && (keyData & (1u << 30)) == 0;
}

std::optional<Lock> PressW(PracticeState& state, std::int64_t nowMs) {
    if (!state.cycling) {
        state.cycling = true;
        state.cycleStartMs = nowMs;
        state.showing = Card::Blue;
        state.shownSinceMs = nowMs;
        return std::nullopt;
    }
    const Lock lock{state.showing, nowMs - state.shownSinceMs, state.periodMs};
    state.cycling = false;
    state.lastLock = lock;
    ++state.tally.locks[static_cast<int>(lock.card)];
    return lock;
}

bool AdvanceCycle(PracticeState& state, std::int64_t nowMs) {
    if (!state.cycling) return false;
    const Card due = CardShowingAt(state.cycleStartMs, state.periodMs, nowMs);
    if (due == state.showing) return false;
    state.showing = due;
    state.shownSinceMs = nowMs;
    return true;
}

}  // namespace practice
