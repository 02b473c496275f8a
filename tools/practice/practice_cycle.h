#pragma once
// The practice client's decisions, apart from its window: which card shows when, what a W press
// does, and the tally of locks. Times are milliseconds on one monotonic clock.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "card/game_client_contract.h"

namespace practice {

// In the order the cycle shows them.
enum class Card { Blue, Red, Yellow };
constexpr int kCardCount = 3;

// "blue", "red", "yellow": the names in the log and on the screen.
const char* CardName(Card card);
std::optional<Card> CardFromName(std::string_view name);
// A Windows colour value (red in the low byte). Yellow and red are the colours the tool looks for.
std::uint32_t CardColour(Card card);
// The colour of one showing of a card: with jitter above 0, every channel moves 1 to jitter steps
// away from the colour (down where up would pass 255), the same for the same showing.
std::uint32_t JitteredColour(std::uint32_t colour, int jitter, std::uint32_t showing);
// The card slot between cycles: the W icon at rest, neither a card the tool looks for nor black.
constexpr std::uint32_t kRestingSlotColour = 0x00404040;

// The card showing at nowMs of a cycle that began at startMs: blue first, then red, yellow, blue...
Card CardShowingAt(std::int64_t startMs, int periodMs, std::int64_t nowMs);
// The first time after nowMs at which the next card of that cycle comes up.
std::int64_t NextChangeAt(std::int64_t startMs, int periodMs, std::int64_t nowMs);

// The virtual key that starts and locks the cycle.
constexpr unsigned kWKey = 0x57;
// A WM_KEYDOWN of W that is not an auto-repeat (bit 30 of lParam holds the key's previous state).
bool IsFreshWPress(unsigned virtualKey, std::uint32_t keyData);

struct Lock {
    Card card = Card::Blue;
    std::int64_t shownMs = 0;  // how long the locked card had been on the screen: the reaction time
    int cycleMs = 0;
    // What the screen showed when the locking key went down (none: no cycle showed), and how long the
    // press took to lock: on a far server the card taken is not the one on the screen at the press.
    std::optional<Card> onScreenAtPress;
    std::int64_t keyToLockMs = 0;
};

// How far the game's server is: a press reaches it half a round trip after the key, it takes the
// press on its next tick, and what it does reaches the screen half a round trip later.
struct ServerLink {
    int lagMs = 0;   // the round trip
    int tickMs = 0;  // 0: a press is taken the moment it arrives
    friend bool operator==(const ServerLink&, const ServerLink&) = default;
};
// When the screen shows what a press made at pressedMs did: a round trip and a part of a tick later
// (the same part for the same press number), never before the press made before it
// (earlierTakenMs), since the server takes presses in order.
std::int64_t PressTakenAt(const ServerLink& link, std::int64_t pressedMs, std::uint32_t pressNumber,
                          std::int64_t earlierTakenMs);

// A W press on its way to the server.
struct PendingPress {
    std::int64_t pressedMs = 0, takenMs = 0;
    std::optional<Card> onScreen;  // at the press
};

struct Tally {
    std::array<int, kCardCount> locks{};
    int Total() const { return locks[0] + locks[1] + locks[2]; }
    int Of(Card card) const { return locks[static_cast<int>(card)]; }
};

struct PracticeState {
    int periodMs = 500;
    // As in the game: a cycle that W does not lock ends by itself, and W then rests a while.
    std::int64_t cycleEndMs = game_client::kCardCycleMs;
    int cooldownMs = 0;  // after a lock or an end, W casts nothing for this long
    std::int64_t restsUntilMs = 0;
    bool cycling = false;
    std::int64_t cycleStartMs = 0;
    // What the window has put on the screen, and when: a lock takes the card the player saw,
    // even when a change of card is due but not painted yet.
    Card showing = Card::Blue;
    std::int64_t shownSinceMs = 0;
    std::uint32_t showings = 0;  // cards put on the screen so far: each showing's own jitter
    std::optional<Lock> lastLock;
    Tally tally;
    ServerLink link;
    std::deque<PendingPress> pending;  // in the order pressed, which is the order taken
    std::uint32_t presses = 0;
};

// The card on the screen; none while no cycle shows.
std::optional<Card> CardOnScreen(const PracticeState& state);

// A fresh W press: starts a cycle when none runs and W is not resting, otherwise locks the card on
// the screen and ends the cycle. Gives the lock it made.
std::optional<Lock> PressW(PracticeState& state, std::int64_t nowMs);
// A fresh W key: sent to the server, which takes it at PressTakenAt.
void SendW(PracticeState& state, std::int64_t nowMs);
// What the server did with a press it took: started a cycle, locked a card, or nothing (W rests).
struct TakenPress {
    bool started = false;
    std::optional<Lock> lock;
};
// Takes the oldest press that is due by nowMs, as PressW does; none when no press is due.
std::optional<TakenPress> TakeDuePress(PracticeState& state, std::int64_t nowMs);
// When the oldest press waiting is due; none when none waits.
std::optional<std::int64_t> NextPressDueAt(const PracticeState& state);

// Brings the card on the screen up to the cycle's time, ending the cycle at its end; true when the
// screen changed and must be repainted.
bool AdvanceCycle(PracticeState& state, std::int64_t nowMs);
// When AdvanceCycle next has something to do: the next card or the cycle's end.
std::int64_t NextCycleEventAt(const PracticeState& state, std::int64_t nowMs);

}  // namespace practice
