#pragma once
// The game's card cycle as Quorvel follows it (card/card_cycle.h): one value that the pick starts
// change on their own threads and the watch ticks, the sampler and the W key's poll on the UI thread,
// each change made whole on the latest value.

#include <windows.h>

#include <cstdint>
#include <optional>

#include "card/card_cycle.h"
#include "card/card_sample.h"
#include "card/card_settings.h"
#include "card/pick_rule.h"

// A pick key: whether it presses W and which cycle its watch is for. A W it presses is counted in
// the cycle now, before it goes down, so that a key pressed meanwhile finds the cycle running.
PickStart StartOfPickNow();
// Whether a cycle runs now, or a pick's cycle whose silence is still to be judged: its casts, its end
// and its silence are followed by the samples.
bool CycleFollowedNow();
// Whether a watch armed for that cycle still watches.
bool WatchedCycleGoesOn(WatchedCycle watched);
// Where the running cycle a watch is armed for stands by its clock: ms since its W went down, and
// whether yellow or red has shown in it; none for a watch armed for none, or a cycle that has ended.
struct CycleClock {
    std::uint32_t sinceStartMs = 0;
    bool showedACard = false;
};
std::optional<CycleClock> WatchedCycleClock(WatchedCycle watched);
// The number of the cycle while no W has ended it and it is younger than the game's cycle, or none,
// for a watch that saw its cards itself (any thread).
std::optional<std::uint16_t> UnendedCycleNumber();
// Presses W for a start or a lock. A lock's W is counted in the cycle here; a start's was counted by
// StartOfPickNow, and the cycle it started (kNoCycle: none) is timed from this W's down. The W key's
// poll does not count Quorvel's own W again.
void PressStartW(WatchedCycle started);
void PressLockW();

// The sampler's latest sample (UI thread): yellow or red shows that the running cycle's cast was real,
// and proves the point after another colour; a new game window, client size or settings make the
// point unproven again. A pick's W after which no card showed at a point not proven is told to the
// player, once per game window and client size. The cards it shows are checked against the cycle's
// clock.
void FollowCycleBySample(const CardSample& sample, const CardSettings& settings, const SampleAnswer& answer);
// Whether the screen has shown a card where that cycle's clock puts another (UI thread): the clock
// is wrong for it (a W that went unseen, say), so nothing is locked by it.
bool WatchedCycleContradicted(WatchedCycle watched);

// Whether the calibration window is open (any thread): its watch is its own, so no silence is taken
// for a cycle not seen and the player is told nothing meanwhile.
void FollowCalibration(bool open);

// The game client the sampler's tick found (0: none; the sampler's thread): a cycle belongs to its
// game window, so when that goes or another takes its place the running cycle ends.
void FollowGameWindow(HWND client);

// The W key's hotkey callback, called inside the poll: a W that the player presses with the game
// client in front starts or ends a cycle, as Quorvel's own do. Quorvel's own W is asked about again
// while it is held: a W still down after it is the player's.
DWORD WINAPI FollowWKeyDown(void* hotkeyId);
