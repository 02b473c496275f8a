#pragma once
// The game's card cycle as Quorvel follows it, from the W presses that reach the game client and the
// cards the sampler reads, and what a pick key does with it. Plain values only: no Windows header.

#include <cstdint>
#include <optional>

#include "card/pick_rule.h"

struct CardCycle {
    std::uint32_t startMs = 0;  // on a millisecond clock that may wrap
    std::uint16_t number = 0;   // of the latest cycle started: a watch knows its own by it
    bool running = false;       // until W ends it; its time is judged by CycleRuns
    bool showedACard = false;   // yellow or red has shown since its start: the cast was real
    // A sample of this cycle showed neither yellow nor red: yellow or red after it proves the point.
    bool showedAnotherColour = false;
    // The card point has changed to yellow or red within one cycle at this game window, client size
    // and settings; kept from cycle to cycle until one of them changes (WithPointUnproven).
    bool pointProven = false;
    // A W came while no card had been seen: from startMs, that W's time, the cycle may run unseen.
    bool unseen = false;
    bool startedByPick = false;  // its W was a pick's
    bool calibrating = false;    // it started while the calibration window was open: its watch is the calibration's
};

// Started, not ended by W and younger than the game's cycle: how long a cycle runs whose cards were
// seen by other eyes than the sampler's (the calibration's watch).
bool CycleUnended(const CardCycle& cycle, std::uint32_t nowMs);
// Unended and, until yellow or red has shown, younger than a cast needs to show one (a W on
// cooldown casts nothing): CastShowsACardWithinMs of the active lock mode.
bool CycleRuns(const CardCycle& cycle, std::uint32_t nowMs);
// At a point not proven, a start after which no card has shown within a cast's time may be a cycle the
// tool cannot see rather than a W on cooldown: until the game's cycle time after the last W (a pick's
// or the player's), a pick presses no W, since one inside a running cycle would lock whatever shows.
bool CycleUnseen(const CardCycle& cycle, std::uint32_t nowMs);
// A W that went down while the game client was in front: it starts a cycle when none runs and locks a
// card, which ends the cycle, when one does; while the cycle is unseen it starts the wait again. While
// the calibration window is open, a silence is read as a W on cooldown, as where the point is proven.
CardCycle AfterWDown(CardCycle cycle, std::uint32_t nowMs, bool calibrating);
// A sample of the card point in the running cycle: yellow or red there shows the cast is real, and,
// after another colour in the same cycle, proves the point.
CardCycle AfterSample(CardCycle cycle, std::uint32_t nowMs, bool yellowOrRedShows);
// A new game window, client size or settings: the point is to be proven again.
CardCycle WithPointUnproven(CardCycle cycle);

// The cycle a watch is armed for; a watch whose W went to another window is armed for none.
using WatchedCycle = std::int32_t;
inline constexpr WatchedCycle kNoCycle = -1;

struct PickStart {
    bool pressW = false;
    WatchedCycle watched = kNoCycle;
    CardCycle cycle;  // as it is after the start
    bool armsWatch = true;
};
// A pick key. Inside a running cycle it presses no W (that W would lock whatever shows) and watches
// that cycle. Outside one it presses W, which starts a cycle when the game client is in front. While
// the cycle is unseen it presses nothing and watches nothing.
PickStart StartOfPick(CardCycle cycle, std::uint32_t nowMs, bool gameClientInFront, bool calibrating);
// A watch ends with the cycle it was armed for, so it never locks the next one; a watch armed for
// none goes on.
bool WatchGoesOn(const CardCycle& cycle, WatchedCycle watched, std::uint32_t nowMs);

// The cycle's clock. The server takes the cycle's W and then each card in turn for a card's turn;
// a W pressed d ms after the cycle's W takes the card of turn d / kCardTurnMs, whatever the round
// trip, while both presses take as long to reach it. Times are ms since the cycle's W went down.
// How long a cast may take to show yellow or red before its W counts as none: under the clock lock a
// round trip of up to 1 s more, which the sampler sees the cycle that much later.
std::uint32_t CastShowsACardWithinMs(LockMode lock);
// The card of the turn at sinceStartMs.
CardPick ClockCardAt(std::uint32_t sinceStartMs);
// How long a lock's W takes to land after it is decided: the press's own hold, and one sample
// period, by which the sample the decision came from can be old.
inline constexpr std::uint32_t kLockLandsWithinMs = 50 + 70;
// Whether a W going down at sinceStartMs lands in a turn of the pick's card: that card shows by the
// clock then and for kLockLandsWithinMs more, inside the cycle.
bool ClockLetsLock(CardPick pick, std::uint32_t sinceStartMs);
// When a W locks the pick's card by the clock: the middle of the first of its turns whose middle is
// not past at sinceStartMs, inside the cycle; none when the cycle has no such turn left.
std::optional<std::uint32_t> ClockLockAt(CardPick pick, std::uint32_t sinceStartMs);

// What the screen has shown of one cycle against its clock (the UI thread's, sample by sample).
struct CycleSight {
    std::uint16_t number = 0;   // the cycle's
    bool seen = false;          // yellow or red has shown: screenLagMs holds
    std::int32_t screenLagMs = 0;  // how far the screen's cards run behind the clock
    bool contradicted = false;
};
// How far a sample's moment can be from its card's: one sample period and one screen read.
inline constexpr std::uint32_t kSampleSlackMs = 70 + 20;
// A sample of the cycle at sinceStartMs that showed card (blue: neither yellow nor red). The first
// yellow or red gives the screen's lag behind the clock (red's first turn is the second, yellow's
// the third); a later card that the clock, so lagged, puts nowhere within kSampleSlackMs of the
// sample contradicts it, and so does a first card the screen showed before the clock has it.
CycleSight AfterSight(CycleSight sight, CardPick card, std::uint32_t sinceStartMs);
