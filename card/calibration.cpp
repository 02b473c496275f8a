#include "card/calibration.h"

#include <algorithm>
#include <array>

#include "card/pick_rule.h"

namespace {

// Too few samples to be anything but a change of card caught in passing.
constexpr int kMinStableSamples = 3;
// Samples whose channels stay within this of each other are one colour: wide enough for an icon's
// slight variation, far narrower than the gap between two cards of different hue.
constexpr int kMaxSameColourSpread = 32;
// Below this difference between the largest and the smallest channel a colour has no hue to go by.
constexpr int kMinChroma = 48;
// A card varies from one showing to the next by more than a short watch sees, so the tolerance is
// as wide as the cards' separation allows, up to this: wider, a colour of the scene or the HUD at the
// point could pass for a card.
constexpr int kMaxTolerance = 48;
// The least room the tolerance leaves beyond the farthest sample seen of a card.
constexpr int kMinToleranceMargin = 4;

// The range each channel took over a stretch of samples.
struct Span {
    std::array<int, 3> low{255, 255, 255}, high{0, 0, 0};
    int samples = 0;
    int runs = 0;
    std::size_t first = 0;  // a run's first sample

    static std::array<int, 3> Channels(CardColour c) { return {c.red, c.green, c.blue}; }

    bool Fits(const Span& other) const {
        for (int i = 0; i < 3; ++i) {
            if (std::max(high[i], other.high[i]) - std::min(low[i], other.low[i]) > kMaxSameColourSpread) return false;
        }
        return true;
    }
    void Merge(const Span& other) {
        for (int i = 0; i < 3; ++i) {
            low[i] = std::min(low[i], other.low[i]);
            high[i] = std::max(high[i], other.high[i]);
        }
        samples += other.samples;
        runs += other.runs;
    }
    static Span Of(CardColour c) {
        Span span;
        span.low = span.high = Channels(c);
        span.samples = 1;
        span.runs = 1;
        return span;
    }
    std::array<int, 3> Middle() const { return {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2}; }
    CardColour Colour() const {
        const auto m = Middle();
        return {static_cast<std::uint8_t>(m[0]), static_cast<std::uint8_t>(m[1]), static_cast<std::uint8_t>(m[2])};
    }
    // How far a sample of this span can lie from a colour.
    int FarthestFrom(CardColour c) const {
        const auto channels = Channels(c);
        int farthest = 0;
        for (int i = 0; i < 3; ++i) farthest = std::max({farthest, channels[i] - low[i], high[i] - channels[i]});
        return farthest;
    }
};

int Distance(const Span& a, const Span& b) {
    const auto ma = a.Middle(), mb = b.Middle();
    int distance = 0;
    for (int i = 0; i < 3; ++i) distance = std::max(distance, ma[i] > mb[i] ? ma[i] - mb[i] : mb[i] - ma[i]);
    return distance;
}

// Runs of consecutive samples of one colour, long enough to be a card that showed.
std::vector<Span> StableRuns(const std::vector<CardColour>& samples) {
    std::vector<Span> runs;
    Span current;
    auto close = [&] {
        if (current.samples >= kMinStableSamples) {
            current.runs = 1;
            runs.push_back(current);
        }
        current = Span{};
    };
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Span one = Span::Of(samples[i]);
        if (current.samples > 0 && !current.Fits(one)) close();
        if (current.samples == 0) current.first = i;
        current.Merge(one);
    }
    close();
    return runs;
}

// The colour of one hue that came round most often: the card, rather than something that showed once.
std::optional<Span> RecurringColour(const std::vector<Span>& runs, CardHue hue) {
    std::vector<Span> colours;
    for (const Span& run : runs) {
        if (HueOf(run.Colour()) != hue) continue;
        auto same = std::find_if(colours.begin(), colours.end(), [&](const Span& c) { return c.Fits(run); });
        if (same != colours.end())
            same->Merge(run);
        else
            colours.push_back(run);
    }
    if (colours.empty()) return std::nullopt;
    return *std::max_element(colours.begin(), colours.end(), [](const Span& a, const Span& b) {
        return a.runs != b.runs ? a.runs < b.runs : a.samples < b.samples;
    });
}

}  // namespace

CardHue HueOf(CardColour colour) {
    const int r = colour.red, g = colour.green, b = colour.blue;
    const int high = std::max({r, g, b}), low = std::min({r, g, b});
    const int chroma = high - low;
    if (chroma < kMinChroma) return CardHue::None;
    if (b == high) return CardHue::Blue;
    // Both red and green in the upper half of the colour's range: between orange and yellow-green.
    if ((r - low) * 2 >= chroma && (g - low) * 2 >= chroma) return CardHue::Yellow;
    if (r == high) return CardHue::Red;
    return CardHue::None;
}

CardSearch FindCardColours(const std::vector<CardColour>& samples) {
    const std::vector<Span> runs = StableRuns(samples);
    const std::optional<Span> yellow = RecurringColour(runs, CardHue::Yellow);
    const std::optional<Span> red = RecurringColour(runs, CardHue::Red);
    const std::optional<Span> blue = RecurringColour(runs, CardHue::Blue);
    CardSearch search;
    search.sawYellow = yellow.has_value();
    search.sawRed = red.has_value();
    search.sawBlue = blue.has_value();
    if (!yellow || !red || !blue) return search;
    FoundCards cards{yellow->Colour(), red->Colour(), blue->Colour(), 0};

    // Below half the smallest distance no colour is near two cards, and every card's own colour lies
    // beyond the others' reach.
    const int closest = std::min({Distance(*yellow, *red), Distance(*yellow, *blue), Distance(*red, *blue)});
    cards.tolerance = std::min(kMaxTolerance, (closest - 1) / 2);

    // What a watch with these values would take each sample of each stable colour for; a yellow or
    // red one also needs room to spare, for the showings that lie a little beyond those seen.
    CardSettings settings;
    settings.yellow = cards.yellow;
    settings.red = cards.red;
    settings.tolerance = cards.tolerance;
    for (const Span& run : runs) {
        const CardHue hue = HueOf(run.Colour());
        const bool roomToSpare = hue == CardHue::Yellow ? run.FarthestFrom(cards.yellow) + kMinToleranceMargin <= cards.tolerance
                                 : hue == CardHue::Red  ? run.FarthestFrom(cards.red) + kMinToleranceMargin <= cards.tolerance
                                                        : true;
        if (!roomToSpare) {
            search.missing = CardsMissing::ShowingMissed;
            search.card = hue;
            return search;
        }
        for (std::size_t i = run.first; i < run.first + static_cast<std::size_t>(run.samples); ++i) {
            const CardSample sample{"", samples[i]};
            const CardHue taken = PickRuleHolds(CardPick::Yellow, sample, settings) ? CardHue::Yellow
                                  : PickRuleHolds(CardPick::Red, sample, settings) ? CardHue::Red
                                                                                   : CardHue::Blue;
            if (taken == (hue == CardHue::None ? CardHue::Blue : hue)) continue;
            search.missing = hue == CardHue::None ? CardsMissing::TakenForCard : CardsMissing::ShowingMissed;
            search.card = hue == CardHue::None ? taken : hue;
            return search;
        }
    }
    search.found = cards;
    return search;
}

bool CardsStillCycling(const std::vector<CardColour>& samples) {
    const std::vector<Span> runs = StableRuns(samples);
    if (runs.empty() || HueOf(runs.back().Colour()) == CardHue::None) return false;
    // A card that stays on longer than half as much again as the longest showing before it was locked.
    int longest = 0;
    for (auto run = runs.begin(); run + 1 != runs.end(); ++run) {
        if (HueOf(run->Colour()) != CardHue::None) longest = std::max(longest, run->samples);
    }
    return longest == 0 || runs.back().samples <= longest + longest / 2;
}

CardSettings Calibrated(CardSettings settings, const CardCalibration& calibration) {
    settings.point = game_client::ClientPoint{calibration.pointX, calibration.pointY};
    settings.yellow = calibration.cards.yellow;
    settings.red = calibration.cards.red;
    settings.tolerance = calibration.cards.tolerance;
    return settings;
}

std::vector<std::pair<std::string, std::string>> CalibratedCardKeys(const CardCalibration& calibration) {
    const CardSettings settings = Calibrated(CardSettings{}, calibration);
    std::vector<std::pair<std::string, std::string>> keys;
    for (const SettingEntry& entry : SettingEntries()) {
        if (entry.write && std::string_view(entry.section) == kCardSection)
            keys.emplace_back(entry.key, entry.write(settings));
    }
    return keys;
}

std::string CalibratedCardText(const CardCalibration& calibration) {
    std::string text = std::string("[") + kCardSection + "]";
    for (const auto& [key, value] : CalibratedCardKeys(calibration)) text += "\r\n" + key + "=" + value;
    return text;
}
