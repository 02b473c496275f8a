#include "card/followed_cycle.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <functional>

#include "card/card_sampler.h"
#include "util/hotkeys.h"
#include "util/press_key.h"

namespace {

// Held as its bytes: an atomic of a plain 64-bit value is lock-free with every compiler we build with.
std::atomic<std::uint64_t> cardCycle{std::bit_cast<std::uint64_t>(CardCycle{})};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
// Whether Quorvel's own W is held, and when its latest up went out (GetTickCount64): the W key's poll
// sees its down and must not count it again, but only while it is held, so that the player's W right
// after it counts. A poll that read the key just before the up may judge just after it: for one poll
// period the W is still Quorvel's.
std::atomic<bool> ownWHeld{false};
std::atomic<std::uint64_t> ownWUpAtMs{0};
constexpr std::uint64_t kPollAfterUpMs = 16;

// What the samples have shown of the latest cycle (UI thread only).
CycleSight sight;

std::uint32_t NowMs() { return static_cast<std::uint32_t>(GetTickCount64()); }

// The game window the latest cycle was cast in: stored before the cycle it starts, so a tick that sees
// the new cycle sees its window too.
std::atomic<HWND> cycleWindow{nullptr};

// The game client when it is in front; 0 otherwise.
HWND GameClientInFront() {
    const HWND gameClient = FindGameClient();
    return gameClient && GetForegroundWindow() == gameClient ? gameClient : nullptr;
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
    const HWND client = GameClientInFront();
    if (!client) return;
    cycleWindow.store(client);
    ChangeCycle([](CardCycle seen) { return AfterWDown(seen, NowMs()); });
}

void PressOwnW(const std::function<void(std::uint64_t)>& downSent = [](std::uint64_t) {}) {
    // Copied to the up's thread, which may tell the up after this press has returned.
    PressKeyNoting(game_client::kCardCycleKey, [downSent](bool down, std::uint64_t atMs) {
        if (down) {
            ownWHeld.store(true);
            downSent(atMs);
        } else {
            ownWUpAtMs.store(atMs);
            ownWHeld.store(false);
        }
    });
}

}  // namespace

PickStart StartOfPickNow() {
    const HWND client = GameClientInFront();
    if (client) cycleWindow.store(client);
    const bool gameClientInFront = client != nullptr;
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
    const CardCycle cycle = CurrentCycle();
    const std::uint32_t now = NowMs();
    if (!CycleRuns(cycle, now)) return;
    if (sight.number != cycle.number) sight = CycleSight{cycle.number};
    const CardPick card = PickRuleHolds(CardPick::Yellow, sample, settings) ? CardPick::Yellow
                          : PickRuleHolds(CardPick::Red, sample, settings)  ? CardPick::Red
                                                                            : CardPick::Blue;
    sight = AfterSight(sight, card, now - cycle.startMs);
}

bool WatchedCycleContradicted(WatchedCycle watched) { return sight.number == watched && sight.contradicted; }

void FollowGameWindow(HWND client) {
    const CardCycle followed = CurrentCycle();
    if (!followed.running || cycleWindow.load() == client) return;
    ChangeCycle([&](CardCycle seen) {
        if (seen.number == followed.number) seen.running = false;
        return seen;
    });
}

DWORD WINAPI FollowWKeyDown(void*) {
    const std::uint64_t ownUp = ownWUpAtMs.load();
    if (ownWHeld.load() || (ownUp != 0 && GetTickCount64() - ownUp < kPollAfterUpMs)) return kHotkeyAgainWhileHeld;
    CountWDown();
    return 0;
}
