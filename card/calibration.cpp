#include "card/calibration.h"

#include <algorithm>
#include <array>

namespace {

// Too few samples to be anything but a change of card caught in passing.
constexpr int kMinStableSamples = 3;
// Samples whose channels stay within this of each other are one colour: wide enough for an icon's
// slight variation, far narrower than the gap between two cards of different hue.
constexpr int kMaxSameColourSpread = 32;
// Below this difference between the largest and the smallest channel a colour has no hue to go by.
constexpr int kMinChroma = 48;
// A card varies a little from one showing to the next and a short watch sees only a few showings:
// the tolerance allows as much again as the spread seen, and at least this many steps more.
constexpr int kMinToleranceMargin = 4;

// The range each channel took over a stretch of samples.
struct Span {
    std::array<int, 3> low{255, 255, 255}, high{0, 0, 0};
    int samples = 0;
    int runs = 0;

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
    int Spread() const {
        int spread = 0;
        for (int i = 0; i < 3; ++i) spread = std::max(spread, high[i] - low[i]);
        return spread;
    }
    // How far a sample of this span can lie from its middle.
    int Deviation() const { return (Spread() + 1) / 2; }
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
    for (CardColour sample : samples) {
        const Span one = Span::Of(sample);
        if (current.samples > 0 && !current.Fits(one)) close();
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

std::string Joined(std::initializer_list<int> values) {
    std::string text;
    for (int value : values) {
        if (!text.empty()) text += ',';
        text += std::to_string(value);
    }
    return text;
}

std::string ColourText(CardColour c) { return Joined({c.red, c.green, c.blue}); }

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

    // The tolerance must take every sample seen of yellow and of red, and no sample of another card:
    // otherwise a watch would lock the wrong card.
    const int needed = std::max(yellow->Deviation(), red->Deviation());
    const int spread = std::max(yellow->Spread(), red->Spread());
    int tolerance = spread + std::max(spread, kMinToleranceMargin);
    for (const Span* watched : {&*yellow, &*red}) {
        for (const Span* other : {&*yellow, &*red, &*blue}) {
            if (other != watched) tolerance = std::min(tolerance, Distance(*watched, *other) - other->Deviation() - 1);
        }
    }
    if (tolerance < needed) return search;
    search.found = FoundCards{yellow->Colour(), red->Colour(), blue->Colour(), tolerance};
    return search;
}

std::vector<std::pair<std::string, std::string>> CalibratedCardKeys(const CardSettings& settings) {
    return {{"Point", Joined({settings.pointX, settings.pointY})},
            {"Yellow", ColourText(settings.yellow)},
            {"Red", ColourText(settings.red)},
            {"Tolerance", std::to_string(settings.tolerance)}};
}

std::string CalibratedCardText(const CardSettings& settings) {
    std::string text = "[Card]";
    for (const auto& [key, value] : CalibratedCardKeys(settings)) text += "\r\n" + key + "=" + value;
    return text;
}

CardSettings CalibratedSettings(const CardSettings& active, std::int32_t pointX, std::int32_t pointY,
                                const FoundCards& cards) {
    CardSettings settings = active;
    settings.pointX = pointX;
    settings.pointY = pointY;
    settings.yellow = cards.yellow;
    settings.red = cards.red;
    settings.tolerance = cards.tolerance;
    return settings;
}
