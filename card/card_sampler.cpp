/*
 * Turns each tick into a request for the sampler's thread and brings the result back as a closure
 * that runs on the UI thread. The worker half locates the client and the point, reports the window
 * to the checks, and reads the pixel only if a reader was there when the tick asked. The UI half
 * replaces the texts, the channels and the last answer together, then moves the followed cycle on.
 * A release counter ties the halves together, so clearing the texts also discards answers still on
 * their way.
 */
#include "card/card_sampler.h"

#include <string_view>

#include "card/card_settings.h"
#include "card/followed_cycle.h"
#include "card/game_client_window.h"
#include "card/game_window_check.h"
#include "framework/worker_thread.h"
#include "util/pixel.h"
#include "util/window_helpers.h"

std::optional<framework::Text> redText;
std::optional<framework::Text> greenText;
std::optional<framework::Text> blueText;
std::optional<framework::Text> currentSignature;
std::optional<CardColour> currentSample;

namespace {

SampleAnswer lastAnswer;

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

// The signature is joined from the three channel texts, so they are written first. The cycle is
// told last, because LastSample() must already give this sample and not the previous one.
void PublishSample(const SampleAnswer& answer) {
    const CardColour sample = answer.colour;
    redText = framework::DecimalText(sample.red);
    greenText = framework::DecimalText(sample.green);
    blueText = framework::DecimalText(sample.blue);
    BuildCardSignature();
    currentSample = sample;
    lastAnswer = answer;
    FollowCycleBySample(LastSample(), ActiveSettings(), answer);
}

SIZE ClientSize(HWND window) {
    RECT client{};
    // A minimised client has no size to work a point out from or judge one by.
    if (!window || IsIconic(window) || !GetClientRect(window, &client)) return {0, 0};
    return {client.right - client.left, client.bottom - client.top};
}

}  // namespace

std::optional<CardColour> ReadCardPoint(std::int32_t x, std::int32_t y) {
    return ReadClientPoint(FindGameClient(), x, y);
}

// The settings' point wins even with no client. A minimised client comes here with size 0 x 0, not
// as a missing one, so it never falls back to the screen point.
std::optional<game_client::ClientPoint> CardPointFor(const SampleRequest& request, HWND client, SIZE size) {
    if (request.settingsPoint) return request.settingsPoint;
    if (!client) return game_client::ClientPoint{game_client::kCardPointX, game_client::kCardPointY};
    return game_client::CardPointInClient(size.cx, size.cy);
}

SampleAnswer LocateCardPoint(const SampleRequest& request) {
    SampleAnswer answer;
    answer.window = FindGameClient();
    answer.client = ClientSize(answer.window);
    answer.point = CardPointFor(request, answer.window, answer.client);
    answer.pointFromSettings = request.settingsPoint.has_value();
    return answer;
}

// With no point, or a failed read, the answer keeps its defaults: white, with readFailed still
// true.
void ReadCardPointOf(SampleAnswer& answer) {
    if (!answer.point) return;
    if (const auto colour = ReadClientPoint(answer.window, answer.point->x, answer.point->y)) {
        answer.colour = *colour;
        answer.readFailed = false;
    }
}

std::optional<CardColour> ReadClientPoint(HWND client, std::int32_t x, std::int32_t y) {
    const std::int32_t colour = ReadPixelColor(client, true, x, y);
    // A COLORREF leaves its top byte zero, so a real white pixel is 0x00FFFFFF (16777215) and
    // cannot be mistaken for -1.
    if (colour == kUnreadable) return std::nullopt;
    const auto value = static_cast<COLORREF>(colour);
    return CardColour{GetRValue(value), GetGValue(value), GetBValue(value)};
}

void SampleCardColor() {
    const bool read = sampleReaders && sampleReaders();
    if (!read && currentSignature) ReleaseSamplerTexts();
    // The point goes with the request: the sampler's thread never reads the settings.
    const SampleRequest request{ActiveSettings().point};
    // Taken on the UI thread and compared there again: a sample asked at count 4 is dropped if a
    // release has made it 5 by the time it returns.
    const std::uint32_t round = releases;
    SamplerThread().Ask([request, round, read]() -> framework::WorkerThread::Answer {
        SampleAnswer answer = LocateCardPoint(request);
        NoteGameWindow(answer.window, answer.client, answer.point, answer.pointFromSettings);
        FollowGameWindow(answer.window);
        // Placed after the two window calls, so a closed or replaced game window still ends the
        // followed cycle while nothing reads samples.
        if (!read) return nullptr;
        ReadCardPointOf(answer);
        return [answer, round] {
            if (round == releases) PublishSample(answer);
        };
    });
}

void UseSampleReaders(bool (*anyReader)()) { sampleReaders = anyReader; }

void SampleForNewReader() {
    // The signature is set by every publish and cleared by every release, so it tells whether a
    // sample is held.
    if (!currentSignature) SampleCardColor();
}

void BuildCardSignature() {
    currentSignature = framework::JoinTexts({TextOrEmpty(redText), TextOrEmpty(greenText), TextOrEmpty(blueText)});
}

CardSample LastSample() { return {TextOrEmpty(currentSignature), currentSample}; }

const SampleAnswer& LastSampleAnswer() { return lastAnswer; }

void ReleaseSamplerTexts() {
    ++releases;
    currentSample.reset();
    lastAnswer = {};
    currentSignature.reset();
    redText.reset();
    greenText.reset();
    blueText.reset();
}
