#include "card/followed_cycle.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <functional>

#include "card/card_sampler.h"
#include "util/press_key.h"

namespace {

// Held as its bytes: an atomic of a plain 64-bit value is lock-free with every compiler we build with.
std::atomic<std::uint64_t> cardCycle{std::bit_cast<std::uint64_t>(CardCycle{})};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
// Quorvel's own W presses, from their counting in the cycle to their end: the W key's poll sees
// their down and must not count it again.
std::atomic<int> ownWPresses{0};

std::uint32_t NowMs() { return static_cast<std::uint32_t>(GetTickCount64()); }

bool GameClientInFront() {
    const HWND gameClient = FindGameClient();
    return gameClient && GetForegroundWindow() == gameClient;
}

// Gives the cycle the change worked out from its latest value, whichever thread changed it meanwhile.
template <typename Change>
void ChangeCycle(Change change) {
    std::uint64_t seen = cardCycle.load();
    while (!cardCycle.compare_exchange_weak(seen, std::bit_cast<std::uint64_t>(change(std::bit_cast<CardCycle>(seen))))) {
    }
}

CardCycle CurrentCycle() { return std::bit_cast<CardCycle>(cardCycle.load()); }

void CountWDown() {
    if (GameClientInFront()) ChangeCycle([](CardCycle seen) { return AfterWDown(seen, NowMs()); });
}

void PressOwnW(const std::function<void(std::uint64_t)>& downSent = [](std::uint64_t) {}) {
    ++ownWPresses;
    PressKeyNotingDown(game_client::kCardCycleKey, downSent);
    --ownWPresses;
}

}  // namespace

PickStart StartOfPickNow() {
    const bool gameClientInFront = GameClientInFront();
    PickStart start;
    ChangeCycle([&](CardCycle seen) {
        start = StartOfPick(seen, NowMs(), gameClientInFront);
        return start.cycle;
    });
    return start;
}

bool CycleFollowedNow() { return CycleRuns(CurrentCycle(), NowMs()); }

bool WatchedCycleGoesOn(WatchedCycle watched) { return WatchGoesOn(CurrentCycle(), watched, NowMs()); }

std::optional<CycleClock> WatchedCycleClock(WatchedCycle watched) {
    const CardCycle cycle = CurrentCycle();
    const std::uint32_t now = NowMs();
    if (watched == kNoCycle || watched != cycle.number || !CycleRuns(cycle, now)) return std::nullopt;
    return CycleClock{now - cycle.startMs, cycle.showedACard};
}

std::optional<std::uint16_t> UnendedCycleNumber() {
    const CardCycle cycle = CurrentCycle();
    if (!CycleUnended(cycle, NowMs())) return std::nullopt;
    return cycle.number;
}

void PressStartW(WatchedCycle started) {
    // The cycle's clock runs from the real down, after any wait for the one-press-at-a-time turn.
    PressOwnW([started](std::uint64_t downAtMs) {
        ChangeCycle([&](CardCycle seen) {
            if (seen.number == started && seen.running) seen.startMs = static_cast<std::uint32_t>(downAtMs);
            return seen;
        });
    });
}

void PressLockW() {
    CountWDown();
    PressOwnW();
}

void FollowCycleBySample(const CardSample& sample, const CardSettings& settings) {
    const bool yellowOrRed = !PickRuleHolds(CardPick::Blue, sample, settings);
    ChangeCycle([yellowOrRed](CardCycle seen) { return AfterSample(seen, NowMs(), yellowOrRed); });
}

DWORD WINAPI FollowWKeyDown(void*) {
    if (ownWPresses.load() == 0) CountWDown();
    return 0;
}
