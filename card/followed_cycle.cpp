#include "card/followed_cycle.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <iterator>

#include "card/game_client_window.h"
#include "card/unseen_card.h"
#include "card/unseen_card_message.h"
#include "framework/runtime.h"
#include "util/hotkeys.h"
#include "util/press_key.h"

namespace {

// The cycle's fields packed into 64 bits, whose atomic is lock-free with every compiler we build with.
std::uint64_t Packed(const CardCycle& cycle) {
    const bool flags[] = {cycle.running,     cycle.showedACard, cycle.showedAnotherColour, cycle.pointProven,
                          cycle.unseen,      cycle.startedByPick, cycle.calibrating};
    std::uint64_t packed = cycle.startMs | static_cast<std::uint64_t>(cycle.number) << 32;
    for (int bit = 0; bit < static_cast<int>(std::size(flags)); ++bit)
        packed |= static_cast<std::uint64_t>(flags[bit]) << (48 + bit);
    return packed;
}

CardCycle Unpacked(std::uint64_t packed) {
    const auto flag = [packed](int bit) { return ((packed >> (48 + bit)) & 1) != 0; };
    CardCycle cycle;
    cycle.startMs = static_cast<std::uint32_t>(packed);
    cycle.number = static_cast<std::uint16_t>(packed >> 32);
    cycle.running = flag(0);
    cycle.showedACard = flag(1);
    cycle.showedAnotherColour = flag(2);
    cycle.pointProven = flag(3);
    cycle.unseen = flag(4);
    cycle.startedByPick = flag(5);
    cycle.calibrating = flag(6);
    return cycle;
}

std::atomic<std::uint64_t> cardCycle{Packed(CardCycle{})};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
std::atomic<bool> calibrationWindowOpen{false};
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
    while (!cardCycle.compare_exchange_weak(seen, Packed(change(Unpacked(seen))))) {
    }
}

CardCycle CurrentCycle() { return Unpacked(cardCycle.load()); }

void CountWDown() {
    const HWND client = GameClientInFront();
    if (!client) return;
    cycleWindow.store(client);
    const bool calibrating = calibrationWindowOpen.load();
    ChangeCycle([calibrating](CardCycle seen) { return AfterWDown(seen, NowMs(), calibrating); });
}

// Where the point was last sampled (UI thread's): the proof holds for one game window, client size
// and settings.
struct ProofPlace {
    HWND window = nullptr;
    SIZE client{0, 0};
    CardSettings settings;
};
ProofPlace proofPlace;
UnseenCardNotes unseenCardNotes;

bool SamePlace(const ProofPlace& place, const SampleAnswer& answer, const CardSettings& settings) {
    return place.window == answer.window && place.client.cx == answer.client.cx &&
           place.client.cy == answer.client.cy && place.settings == settings;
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
    const bool calibrating = calibrationWindowOpen.load();
    PickStart start;
    ChangeCycle([&](CardCycle seen) {
        start = StartOfPick(seen, NowMs(), gameClientInFront, calibrating);
        return start.cycle;
    });
    return start;
}

bool CycleFollowedNow() { return CycleRuns(CurrentCycle(), NowMs()) || unseenCardNotes.AwaitsASample(); }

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

void FollowCycleBySample(const CardSample& sample, const CardSettings& settings, const SampleAnswer& answer) {
    // No client, or a minimised one, says nothing of where the point was proven.
    const bool placed = answer.window && answer.client.cx > 0 && answer.client.cy > 0;
    if (placed && !SamePlace(proofPlace, answer, settings)) {
        proofPlace = {answer.window, answer.client, settings};
        ChangeCycle(WithPointUnproven);
    }
    const bool yellowOrRed = !PickRuleHolds(CardPick::Blue, sample, settings);
    const std::uint32_t now = NowMs();
    ChangeCycle([yellowOrRed, now](CardCycle seen) { return AfterSample(seen, now, yellowOrRed); });

    const UnseenCardNotes::Sample seen{reinterpret_cast<std::uintptr_t>(answer.window), answer.client,
                                       answer.readFailed ? std::nullopt : std::optional<CardColour>(answer.colour)};
    if (const auto news = unseenCardNotes.Note(CurrentCycle(), now, seen, calibrationWindowOpen.load()))
        framework::ShowPlayerMessage(UnseenCardMessage(answer, news->samePictureOrFailed));

    const CardCycle cycle = CurrentCycle();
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

void FollowCalibration(bool open) { calibrationWindowOpen.store(open); }

DWORD WINAPI FollowWKeyDown(void*) {
    const std::uint64_t ownUp = ownWUpAtMs.load();
    if (ownWHeld.load() || (ownUp != 0 && GetTickCount64() - ownUp < kPollAfterUpMs)) return kHotkeyAgainWhileHeld;
    CountWDown();
    return 0;
}
