#include "card/card_pick.h"

#include <atomic>
#include <cstdint>

#include "app/main_window.h"
#include "card/card_cycle.h"
#include "card/settings.h"
#include "util/pixel.h"
#include "util/press_key.h"
#include "util/window_helpers.h"

std::optional<framework::Text> redText;
std::optional<framework::Text> greenText;
std::optional<framework::Text> blueText;
std::optional<framework::Text> currentSignature;
std::optional<CardColour> currentSample;

namespace {

constexpr std::int32_t kRedMode = 1, kGreenMode = 2, kBlueMode = 3;

constexpr int kWatchPeriodMs = 100;
constexpr int kStopped = 0;

using WatchTimer = framework::Component MainWindowComponents::*;

// Cross threads, each whole and atomic, beside the timers' periods: the starts write them on their own
// threads, the ticks, the sampler and the W key's poll read them on the UI thread.
struct Watch {
    WatchTimer timer;
    // When its latest start armed it (GetTickCount64), for the timeout.
    std::atomic<std::uint64_t> armedAtMs{0};
    std::atomic<WatchedCycle> cycle{kNoCycle};
};
Watch watches[] = {{&MainWindowComponents::时钟2}, {&MainWindowComponents::时钟4}, {&MainWindowComponents::时钟3}};

Watch& WatchOf(CardPick pick) { return watches[static_cast<int>(pick)]; }

// Counts the starts: a start arms its watch only while no later one has begun, since the latest key
// is the player's intent.
std::atomic<std::uint32_t> latestStart{0};
// The pick of the latest start: a tick of another watch, which that start disarms by a write that may
// not have reached the UI thread yet, locks nothing.
std::atomic<int> latestPick{-1};

// The game's card cycle as the W presses and the samples show it: changed by the starts on their
// threads and by the ticks, the sampler and the W key's poll on the UI thread, one whole value at a time.
std::atomic<CardCycle> cardCycle;
static_assert(std::atomic<CardCycle>::is_always_lock_free);
// Quorvel's own W presses from the moment they are counted in the cycle to their end: the W key's
// poll sees their down and must not count it again.
std::atomic<int> ownWPresses{0};

std::uint32_t NowMs() { return static_cast<std::uint32_t>(GetTickCount64()); }

bool GameClientInFront() {
    const HWND gameClient = FindGameClient();
    return gameClient && GetForegroundWindow() == gameClient;
}

// Gives the cycle the change worked out from its latest value, whichever thread changed it meanwhile.
template <typename Change>
void ChangeCycle(Change change) {
    CardCycle seen = cardCycle.load();
    while (!cardCycle.compare_exchange_weak(seen, change(seen))) {
    }
}

// The caller has counted this W in the cycle already.
void PressOwnW() {
    ++ownWPresses;
    PressKey(game_client::kWKey);
    --ownWPresses;
}

std::string_view TextOrEmpty(const std::optional<framework::Text>& text) {
    return text ? std::string_view(*text) : std::string_view();
}

std::uint8_t SampleChannel(std::int32_t mode, const CardSettings& settings) {
    // Modes 1 to 3 give one byte of the colour.
    return static_cast<std::uint8_t>(ReadPixelColor(FindGameClient(), true, settings.pointX, settings.pointY, mode));
}

// The window is looked up when a period is written: a start that outlives MainWindow writes to
// nothing, since the framework ignores periods for a window that is gone. The others are disarmed
// before the W that starts a cycle, so none of them can lock a card of it.
void StartPick(CardPick pick) {
    const std::uint32_t ticket = ++latestStart;
    latestPick.store(static_cast<int>(pick));
    const bool gameClientInFront = GameClientInFront();
    PickStart start;
    ChangeCycle([&](CardCycle seen) {
        start = StartOfPick(seen, NowMs(), gameClientInFront);
        return start.cycle;
    });
    Watch& own = WatchOf(pick);
    for (Watch& other : watches) {
        if (&other != &own) framework::SetTimerPeriod(MainWindow.*other.timer, kStopped);
    }
    if (start.pressW) PressOwnW();
    if (ticket != latestStart.load()) return;
    own.armedAtMs.store(GetTickCount64());
    own.cycle.store(start.watched);
    framework::SetTimerPeriod(MainWindow.*own.timer, kWatchPeriodMs);
    // A later start that began just before this write disarmed nothing yet: writes land in order,
    // so this stop follows the arming.
    if (ticket != latestStart.load()) framework::SetTimerPeriod(MainWindow.*own.timer, kStopped);
}

bool TimedOut(const Watch& watch, const CardSettings& settings) {
    if (settings.watchTimeoutSeconds <= 0) return false;
    return GetTickCount64() - watch.armedAtMs.load() >= static_cast<std::uint64_t>(settings.watchTimeoutSeconds) * 1000;
}

bool WatchIsCurrent(CardPick pick) {
    return latestPick.load() == static_cast<int>(pick) &&
           WatchGoesOn(cardCycle.load(), WatchOf(pick).cycle.load(), NowMs());
}

void WatchTick(CardPick pick) {
    const Watch& watch = WatchOf(pick);
    const CardSettings& settings = ActiveSettings();
    if (!WatchIsCurrent(pick)) {
        framework::SetTimerPeriod(MainWindow.*watch.timer, kStopped);
    } else if (PickRuleHolds(pick, {TextOrEmpty(currentSignature), currentSample}, settings)) {
        // Stopped before the press: the press handles messages for 100 ms, about one period, so a tick
        // of a still armed timer would run inside it, press again, and so on while the card shows.
        framework::SetTimerPeriod(MainWindow.*watch.timer, kStopped);
        if (GameClientInFront()) ChangeCycle([](CardCycle seen) { return AfterWDown(seen, NowMs()); });
        PressOwnW();
    } else if (TimedOut(watch, settings)) {
        framework::SetTimerPeriod(MainWindow.*watch.timer, kStopped);
    }
    TrimWorkingSet(-1);
}

// Yellow or red at the card point shows that the running cycle's cast was real.
void FollowCycleBySample(const CardSample& sample, const CardSettings& settings) {
    const bool yellowOrRed = !PickRuleHolds(CardPick::Blue, sample, settings);
    ChangeCycle([yellowOrRed](CardCycle seen) { return AfterSample(seen, NowMs(), yellowOrRed); });
}

}  // namespace

HWND FindGameClient() {
    return FindTopWindow(nullptr, nullptr, game_client::kWindowClass, game_client::kWindowTitle);
}

void SampleCardColor() {
    const CardSettings& settings = ActiveSettings();
    const CardColour sample{SampleChannel(kRedMode, settings), SampleChannel(kGreenMode, settings),
                            SampleChannel(kBlueMode, settings)};
    redText = framework::DecimalText(sample.red);
    greenText = framework::DecimalText(sample.green);
    blueText = framework::DecimalText(sample.blue);
    BuildCardSignature();
    currentSample = sample;
    FollowCycleBySample({TextOrEmpty(currentSignature), currentSample}, settings);
}

void BuildCardSignature() {
    currentSignature = framework::JoinTexts({TextOrEmpty(redText), TextOrEmpty(greenText), TextOrEmpty(blueText)});
}

DWORD WINAPI FollowWKeyDown(void*) {
    if (ownWPresses.load() == 0 && GameClientInFront())
        ChangeCycle([](CardCycle seen) { return AfterWDown(seen, NowMs()); });
    return 0;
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

void ReleaseSamplerTexts() {
    currentSample.reset();
    currentSignature.reset();
    redText.reset();
    greenText.reset();
    blueText.reset();
}
