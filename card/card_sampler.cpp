#include "card/card_sampler.h"

#include <string_view>

#include "card/followed_cycle.h"
#include "card/game_window_check.h"
#include "card/settings.h"
#include "framework/worker_thread.h"
#include "util/pixel.h"
#include "util/window_helpers.h"

std::optional<framework::Text> redText;
std::optional<framework::Text> greenText;
std::optional<framework::Text> blueText;
std::optional<framework::Text> currentSignature;
std::optional<CardColour> currentSample;

namespace {

constexpr std::int32_t kUnreadable = -1;  // ReadPixelColor's mode 0 for the invalid colour

std::string_view TextOrEmpty(const std::optional<framework::Text>& text) {
    return text ? std::string_view(*text) : std::string_view();
}

// Counts the releases of the texts: a sample asked before one is not published after it.
std::uint32_t releases = 0;

// Asked at every tick whether anything reads the samples (UseSampleReaders).
bool (*sampleReaders)() = nullptr;

// Made at the first tick, on the UI thread, and kept as long as the process runs.
framework::WorkerThread& SamplerThread() {
    static auto* worker = new framework::WorkerThread;
    return *worker;
}

void PublishSample(CardColour sample) {
    redText = framework::DecimalText(sample.red);
    greenText = framework::DecimalText(sample.green);
    blueText = framework::DecimalText(sample.blue);
    BuildCardSignature();
    currentSample = sample;
    FollowCycleBySample(LastSample(), ActiveSettings());
}

}  // namespace

HWND FindGameClient() {
    return FindTopWindow(nullptr, nullptr, game_client::kWindowClass, game_client::kWindowTitle);
}

std::optional<CardColour> ReadCardPoint(std::int32_t x, std::int32_t y) {
    return ReadClientPoint(FindGameClient(), x, y);
}

std::optional<CardColour> ReadClientPoint(HWND client, std::int32_t x, std::int32_t y) {
    const std::int32_t colour = ReadPixelColor(client, true, x, y);
    if (colour == kUnreadable) return std::nullopt;
    const auto value = static_cast<COLORREF>(colour);
    return CardColour{GetRValue(value), GetGValue(value), GetBValue(value)};
}

void SampleCardColor() {
    const bool read = sampleReaders && sampleReaders();
    if (!read && currentSignature) ReleaseSamplerTexts();
    // The point goes with the request: the sampler's thread never reads the settings.
    const CardSettings& settings = ActiveSettings();
    const std::int32_t x = settings.pointX, y = settings.pointY;
    const std::uint32_t round = releases;
    SamplerThread().Ask([x, y, round, read]() -> framework::WorkerThread::Answer {
        const HWND client = FindGameClient();
        NoteGameWindow(client, {x, y});
        FollowGameWindow(client);
        if (!read) return nullptr;
        const CardColour sample = ReadClientPoint(client, x, y).value_or(kUnreadableColour);
        return [sample, round] {
            if (round == releases) PublishSample(sample);
        };
    });
}

void UseSampleReaders(bool (*anyReader)()) { sampleReaders = anyReader; }

void SampleForNewReader() {
    if (!currentSignature) SampleCardColor();
}

void BuildCardSignature() {
    currentSignature = framework::JoinTexts({TextOrEmpty(redText), TextOrEmpty(greenText), TextOrEmpty(blueText)});
}

CardSample LastSample() { return {TextOrEmpty(currentSignature), currentSample}; }

void ReleaseSamplerTexts() {
    ++releases;
    currentSample.reset();
    currentSignature.reset();
    redText.reset();
    greenText.reset();
    blueText.reset();
}
