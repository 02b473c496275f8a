#include "card/card_sampler.h"

#include <string_view>

#include "card/game_window_check.h"
#include "card/settings.h"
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

void PublishSample(CardColour sample) {
    redText = framework::DecimalText(sample.red);
    greenText = framework::DecimalText(sample.green);
    blueText = framework::DecimalText(sample.blue);
    BuildCardSignature();
    currentSample = sample;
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
    const CardSettings& settings = ActiveSettings();
    const HWND client = FindGameClient();
    NoteGameWindow(client, {settings.pointX, settings.pointY});
    PublishSample(ReadClientPoint(client, settings.pointX, settings.pointY).value_or(kUnreadableColour));
}

void BuildCardSignature() {
    currentSignature = framework::JoinTexts({TextOrEmpty(redText), TextOrEmpty(greenText), TextOrEmpty(blueText)});
}

CardSample LastSample() { return {TextOrEmpty(currentSignature), currentSample}; }

void ReleaseSamplerTexts() {
    currentSample.reset();
    currentSignature.reset();
    redText.reset();
    greenText.reset();
    blueText.reset();
}
