#include "card/card_pick.h"

#include <atomic>
#include <cstdint>

#include "card/followed_cycle.h"
#include "card/settings.h"
#include "util/window_helpers.h"

namespace {

constexpr int kWatchPeriodMs = 100;
constexpr int kStopped = 0;

// Written by the start threads just before their period write and read by the ticks: the values
// beside the periods that cross threads, each whole and atomic.
struct Watch {
    // The window that holds the timer binds it before any pick starts (UseWatchTimers).
    framework::Component timer;
    // When its latest start armed it (GetTickCount64), for the timeout.
    std::atomic<std::uint64_t> armedAtMs{0};
    std::atomic<WatchedCycle> cycle{kNoCycle};
};
Watch watches[3];

Watch& WatchOf(CardPick pick) { return watches[static_cast<int>(pick)]; }

// Counts the starts: a start arms its watch only while no later one has begun, since the latest key
// is the player's intent.
std::atomic<std::uint32_t> latestStart{0};
// The pick of the latest start: a tick of another watch, which that start disarms by a write that may
// not have reached the UI thread yet, locks nothing.
std::atomic<int> latestPick{-1};

// A start that outlives the timers' window writes to nothing, since the framework ignores periods for
// a window that is gone. The others are disarmed before a W that starts a cycle, so none of them can
// lock a card of it.
void StartPick(CardPick pick) {
    const std::uint32_t ticket = ++latestStart;
    latestPick.store(static_cast<int>(pick));
    const PickStart start = StartOfPickNow();
    Watch& own = WatchOf(pick);
    for (Watch& other : watches) {
        if (&other != &own) framework::SetTimerPeriod(other.timer, kStopped);
    }
    if (start.pressW) PressStartW();
    if (ticket != latestStart.load()) return;
    own.armedAtMs.store(GetTickCount64());
    own.cycle.store(start.watched);
    framework::SetTimerPeriod(own.timer, kWatchPeriodMs);
    // After the arming, which lands first: the sampler then has a reader.
    framework::RunOnWindowThread(own.timer.window, SampleForNewReader);
    // A later start that began just before this write disarmed nothing yet: writes land in order,
    // so this stop follows the arming.
    if (ticket != latestStart.load()) framework::SetTimerPeriod(own.timer, kStopped);
}

bool TimedOut(const Watch& watch, const CardSettings& settings) {
    if (settings.watchTimeoutSeconds <= 0) return false;
    return GetTickCount64() - watch.armedAtMs.load() >= static_cast<std::uint64_t>(settings.watchTimeoutSeconds) * 1000;
}

void WatchTick(CardPick pick) {
    const Watch& watch = WatchOf(pick);
    const CardSettings& settings = ActiveSettings();
    if (latestPick.load() != static_cast<int>(pick) || !WatchedCycleGoesOn(watch.cycle.load())) {
        framework::SetTimerPeriod(watch.timer, kStopped);
    } else if (PickRuleHolds(pick, LastSample(), settings)) {
        // Stopped before the press: the press handles messages for 100 ms, about one period, so a tick
        // of a still armed timer would run inside it, press again, and so on while the card shows.
        framework::SetTimerPeriod(watch.timer, kStopped);
        PressLockW();
    } else if (TimedOut(watch, settings)) {
        framework::SetTimerPeriod(watch.timer, kStopped);
    }
    TrimWorkingSet(-1);
}

// An armed watch, or the cycle the picks follow (UI thread, where the periods are applied).
bool PicksReadSamples() {
    for (const Watch& watch : watches) {
        if (framework::GetTimerPeriod(watch.timer) > 0) return true;
    }
    return CycleFollowedNow();
}

}  // namespace

void UseWatchTimers(const WatchTimers& timers) {
    WatchOf(CardPick::Yellow).timer = timers.yellow;
    WatchOf(CardPick::Red).timer = timers.red;
    WatchOf(CardPick::Blue).timer = timers.blue;
    UseSampleReaders(PicksReadSamples);
}

DWORD WINAPI StartYellowPick(void*) {
    StartPick(CardPick::Yellow);
    return 0;
}

DWORD WINAPI StartRedPick(void*) {
    StartPick(CardPick::Red);
    return 0;
}

DWORD WINAPI StartBluePick(void*) {
    StartPick(CardPick::Blue);
    return 0;
}

void OnYellowWatchTick() { WatchTick(CardPick::Yellow); }
void OnRedWatchTick() { WatchTick(CardPick::Red); }
void OnBlueWatchTick() { WatchTick(CardPick::Blue); }
