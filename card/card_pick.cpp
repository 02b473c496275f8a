#include "card/card_pick.h"

#include "app/main_window.h"
#include "util/pixel.h"
#include "util/press_key.h"
#include "util/window_helpers.h"

std::optional<framework::Text> redText;
std::optional<framework::Text> greenText;
std::optional<framework::Text> blueText;
std::optional<framework::Text> currentSignature;

namespace {

constexpr char kGameClientClass[] = "RiotWindowClass";
constexpr char kGameClientTitle[] = "League of Legends (TM) Client";
// Fixed in client pixels: the point does not follow the client's size.
constexpr std::int32_t kCardPointX = 742;
constexpr std::int32_t kCardPointY = 817;
constexpr std::int32_t kRedMode = 1, kGreenMode = 2, kBlueMode = 3;

constexpr std::int32_t kWKey = 0x57;
constexpr int kWatchPeriodMs = 100;
constexpr int kStopped = 0;

using WatchTimer = framework::Component MainWindowComponents::*;

std::string_view TextOrEmpty(const std::optional<framework::Text>& text) {
    return text ? std::string_view(*text) : std::string_view();
}

framework::Text SampleChannel(std::int32_t mode) {
    return framework::DecimalText(ReadPixelColor(FindGameClient(), true, kCardPointX, kCardPointY, mode));
}

// The window is looked up when the period is written: a start that outlives MainWindow writes to
// nothing, since the framework ignores periods for a window that is gone.
void StartPick(WatchTimer timer) {
    PressKey(kWKey);
    framework::SetTimerPeriod(MainWindow.*timer, kWatchPeriodMs);
}

void WatchTick(CardPick pick, WatchTimer timer) {
    if (PickRuleHolds(pick, TextOrEmpty(currentSignature))) {
        // Stopped before the press: the press handles messages for 100 ms, about one period, so a tick
        // of a still armed timer would run inside it, press again, and so on while the card shows.
        framework::SetTimerPeriod(MainWindow.*timer, kStopped);
        PressKey(kWKey);
    }
    TrimWorkingSet(-1);
}

}  // namespace

HWND FindGameClient() { return FindTopWindow(nullptr, nullptr, kGameClientClass, kGameClientTitle); }

void SampleCardColor() {
    redText = SampleChannel(kRedMode);
    greenText = SampleChannel(kGreenMode);
    blueText = SampleChannel(kBlueMode);
    BuildCardSignature();
}

void BuildCardSignature() {
    currentSignature = framework::JoinTexts({TextOrEmpty(redText), TextOrEmpty(greenText), TextOrEmpty(blueText)});
}

bool PickRuleHolds(CardPick pick, std::string_view signature) {
    const bool yellow = framework::TextsEqual(signature, YellowSignature);
    switch (pick) {
    case CardPick::Yellow: return yellow;
    case CardPick::Red: return framework::TextsEqual(signature, RedSignature);
    case CardPick::Blue: return !yellow && !framework::TextsEqual(signature, RedSignature);
    }
    return false;
}

DWORD WINAPI StartYellowPick(void*) {
    StartPick(&MainWindowComponents::时钟2);
    return 0;
}

DWORD WINAPI StartRedPick(void*) {
    StartPick(&MainWindowComponents::时钟4);
    return 0;
}

DWORD WINAPI StartBluePick(void*) {
    StartPick(&MainWindowComponents::时钟3);
    return 0;
}

void OnYellowWatchTick() { WatchTick(CardPick::Yellow, &MainWindowComponents::时钟2); }
void OnRedWatchTick() { WatchTick(CardPick::Red, &MainWindowComponents::时钟4); }
void OnBlueWatchTick() { WatchTick(CardPick::Blue, &MainWindowComponents::时钟3); }

void ReleaseSamplerTexts() {
    currentSignature.reset();
    redText.reset();
    greenText.reset();
    blueText.reset();
}
