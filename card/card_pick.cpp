#include "card/card_pick.h"

#include <atomic>
#include <cstdint>

#include "card/card_settings.h"
#include "card/followed_cycle.h"
#include "framework/handles.h"
#include "framework/runtime.h"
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
    // The start that armed it last, and whether that start's own W began its cycle.
    std::atomic<std::uint32_t> ticket{0};
    std::atomic<bool> startedItsCycle{false};
    // The lock by the cycle's clock, due at its time (UI thread); the ticket it was set for.
    framework::OwnedTimer clockLock;
    std::uint32_t clockLockTicket = 0;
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
    // A cycle the tool may not see: a W or a watch of its own could lock whatever shows.
    if (!start.armsWatch) {
        framework::SetTimerPeriod(own.timer, kStopped);
        return;
    }
    if (start.pressW) PressStartW(start.watched);
    if (ticket != latestStart.load()) return;
    own.armedAtMs.store(GetTickCount64());
    own.cycle.store(start.watched);
    own.startedItsCycle.store(start.pressW);
    own.ticket.store(ticket);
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

// Stopped before the press: the press handles messages for 100 ms, about one period, so a tick of a
// still armed timer would run inside it, press again, and so on while the card shows.
void Lock(Watch& watch) {
    framework::SetTimerPeriod(watch.timer, kStopped);
    watch.clockLock.Stop();
    PressLockW();
}

// Whether the watch is the latest start's and still armed for a cycle that goes on (UI thread).
bool StillWatching(const Watch& watch, CardPick pick) {
    return latestPick.load() == static_cast<int>(pick) && watch.ticket.load() == latestStart.load() &&
           framework::GetTimerPeriod(watch.timer) > 0 && WatchedCycleGoesOn(watch.cycle.load());
}

// A pick whose card the cycle's clock locks: yellow and red, and blue inside a cycle it did not start
// (a blue start locks at its first tick, as on sight), for a cycle the watch follows.
bool LockedByClock(CardPick pick, const Watch& watch, const CardSettings& settings) {
    return settings.lock == LockMode::Clock && watch.cycle.load() != kNoCycle &&
           !(pick == CardPick::Blue && watch.startedItsCycle.load());
}

framework::PlayerMessage ClockContradictedMessage() {
    framework::PlayerMessage message;
    message.chineseWhat = "屏幕上出现的牌与切牌的时钟不符（可能有一次 W 没有被 Quorvel 看到），这一轮 Quorvel 不按时钟锁牌。";
    message.chineseAdvice = "再按一次选牌键会重新开始；如果经常出现，请在 Quorvel.ini 中改用 Lock=sight。";
    message.englishWhat = "The screen showed a card where the card cycle's clock puts another (a W that Quorvel did not "
                          "see, perhaps), so Quorvel locks nothing by the clock in this cycle.";
    message.englishAdvice = "The next pick key starts anew; if this happens often, set Lock=sight in Quorvel.ini.";
    return message;
}

// The pick gives its cycle up, and the player hears of it the first time only.
void GiveUpOnContradictedClock(Watch& watch) {
    static bool told = false;
    framework::SetTimerPeriod(watch.timer, kStopped);
    watch.clockLock.Stop();
    if (!told) framework::ShowPlayerMessage(ClockContradictedMessage());
    told = true;
}

void ClockLockDue(CardPick pick) {
    Watch& watch = WatchOf(pick);
    watch.clockLock.Stop();
    if (watch.clockLockTicket != watch.ticket.load() || !StillWatching(watch, pick)) return;
    if (WatchedCycleContradicted(watch.cycle.load())) {
        GiveUpOnContradictedClock(watch);
        return;
    }
    const auto clock = WatchedCycleClock(watch.cycle.load());
    // Without the sight of the cycle running, or on a timer that came late past the turn, the next
    // tick sets the lock for the card's next turn.
    if (clock && clock->showedACard && ClockLetsLock(pick, clock->sinceStartMs)) Lock(watch);
}

template <CardPick pick>
void CALLBACK OnClockLockDue(HWND, UINT, UINT_PTR, DWORD) {
    ClockLockDue(pick);
}

TIMERPROC ClockLockProc(CardPick pick) {
    switch (pick) {
    case CardPick::Yellow: return OnClockLockDue<CardPick::Yellow>;
    case CardPick::Red: return OnClockLockDue<CardPick::Red>;
    case CardPick::Blue: return OnClockLockDue<CardPick::Blue>;
    }
    return nullptr;
}

// The lock is set for the middle of the card's next turn by the clock, on a timer of its own: the
// 100 ms ticks would put it anywhere in the turn. It goes down only once the screen has shown the
// cycle running (ClockLockDue). False when the cycle has no turn of the card left.
bool ScheduleClockLock(CardPick pick, Watch& watch) {
    if (watch.clockLock.running() && watch.clockLockTicket == watch.ticket.load()) return true;
    const auto clock = WatchedCycleClock(watch.cycle.load());
    if (!clock) return true;  // the cycle's end stops the watch at its next tick
    const auto lockAt = ClockLockAt(pick, clock->sinceStartMs);
    if (!lockAt) return false;
    watch.clockLockTicket = watch.ticket.load();
    watch.clockLock.Start(nullptr, 0, *lockAt - clock->sinceStartMs, ClockLockProc(pick));
    return true;
}

// On sight, too, the clock guards the lock: a W whose card has ended, or ends before the W can land,
// would lock the next one, so the pick waits for its card's next turn.
bool SightLetsLock(CardPick pick, const Watch& watch) {
    if (watch.cycle.load() == kNoCycle) return true;
    const auto clock = WatchedCycleClock(watch.cycle.load());
    return clock && ClockLetsLock(pick, clock->sinceStartMs);
}

void WatchTick(CardPick pick) {
    Watch& watch = WatchOf(pick);
    const CardSettings& settings = ActiveSettings();
    if (latestPick.load() != static_cast<int>(pick) || !WatchedCycleGoesOn(watch.cycle.load())) {
        framework::SetTimerPeriod(watch.timer, kStopped);
        watch.clockLock.Stop();
    } else if (LockedByClock(pick, watch, settings)) {
        if (WatchedCycleContradicted(watch.cycle.load())) {
            GiveUpOnContradictedClock(watch);
        } else if (!ScheduleClockLock(pick, watch) || TimedOut(watch, settings)) {
            framework::SetTimerPeriod(watch.timer, kStopped);
            watch.clockLock.Stop();
        }
    } else if (PickRuleHolds(pick, LastSample(), settings) && SightLetsLock(pick, watch)) {
        Lock(watch);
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
