// The card finder's decisions on sample sequences made here: what a point shows while the cards cycle.
#include <gtest/gtest.h>

#include <cstdlib>

#include "card/calibration.h"
#include "card/pick_rule.h"

namespace {

constexpr CardColour kYellow = game_client::kYellowCard;
constexpr CardColour kRed = game_client::kRedCard;
constexpr CardColour kBlue = game_client::kBlueCard;
constexpr CardColour kResting{64, 64, 64};

std::string Text(CardColour c) {
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
}

// A steady sample sequence: each colour held for its count of samples, each channel moved by up to
// jitter either way in a fixed pseudo-random pattern.
struct Shown {
    CardColour colour;
    int samples;
};
std::vector<CardColour> Samples(const std::vector<Shown>& shown, int jitter = 0) {
    std::vector<CardColour> samples;
    unsigned seed = 12345;
    auto vary = [&](std::uint8_t value) {
        seed = seed * 1103515245u + 12345u;
        const int offset = jitter == 0 ? 0 : static_cast<int>((seed >> 16) % (2 * jitter + 1)) - jitter;
        return static_cast<std::uint8_t>(std::clamp(value + offset, 0, 255));
    };
    for (const Shown& s : shown) {
        for (int i = 0; i < s.samples; ++i) samples.push_back({vary(s.colour.red), vary(s.colour.green), vary(s.colour.blue)});
    }
    return samples;
}

// The W icon at rest, then the cards cycling blue, red, yellow for the given rounds, then at rest.
std::vector<Shown> Cycle(CardColour blue, CardColour red, CardColour yellow, int rounds, int perCard = 25) {
    std::vector<Shown> shown{{kResting, 30}};
    for (int i = 0; i < rounds; ++i) shown.insert(shown.end(), {{blue, perCard}, {red, perCard}, {yellow, perCard}});
    shown.push_back({kResting, 30});
    return shown;
}

int ChannelGap(CardColour a, CardColour b) {
    return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

}  // namespace

TEST(CardFinder, HueClasses) {
    struct Case {
        CardColour colour;
        CardHue hue;
    };
    const Case cases[] = {
        {kYellow, CardHue::Yellow},       {kRed, CardHue::Red},           {kBlue, CardHue::Blue},
        {{230, 200, 60}, CardHue::Yellow}, {{200, 30, 30}, CardHue::Red},  {{20, 40, 180}, CardHue::Blue},
        {{255, 128, 0}, CardHue::Yellow},  {{255, 126, 0}, CardHue::Red},  // orange: where red ends
        {{0, 255, 255}, CardHue::Blue},    {{0, 255, 0}, CardHue::None},   // green is no card
        {kResting, CardHue::None},         {{0, 0, 0}, CardHue::None},     {{255, 255, 255}, CardHue::None},
        {{120, 100, 80}, CardHue::None},   // brownish grey: too little colour to tell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.colour));
        EXPECT_EQ(HueOf(c.colour), c.hue);
    }
}

TEST(CardFinder, FindsTheCardsThatComeRound) {
    const CardColour otherYellow{230, 210, 40}, otherRed{210, 40, 60}, otherBlue{40, 90, 220};
    struct Case {
        const char* what;
        std::vector<CardColour> samples;
        CardColour yellow, red, blue;
        int jitter;  // how far the samples strayed from the colours
    };
    std::vector<Shown> withPassingChanges = Cycle(kBlue, kRed, kYellow, 2);
    // A change of card read half-way: one odd sample between two cards.
    withPassingChanges.insert(withPassingChanges.begin() + 2, {{150, 90, 170}, 1});
    withPassingChanges.insert(withPassingChanges.begin() + 4, {{255, 140, 70}, 2});
    std::vector<Shown> withDistractor = Cycle(otherBlue, otherRed, otherYellow, 3);
    // Something red under the point before the cycle, held longer than any card but shown once.
    withDistractor.insert(withDistractor.begin(), {{180, 20, 20}, 120});
    const Case cases[] = {
        {"exact colours, two rounds", Samples(Cycle(kBlue, kRed, kYellow, 2)), kYellow, kRed, kBlue, 0},
        {"exact colours, one round", Samples(Cycle(kBlue, kRed, kYellow, 1)), kYellow, kRed, kBlue, 0},
        {"other colours, jitter 6", Samples(Cycle(otherBlue, otherRed, otherYellow, 3), 6), otherYellow, otherRed,
         otherBlue, 6},
        {"changes caught in passing", Samples(withPassingChanges), kYellow, kRed, kBlue, 0},
        {"a colour that showed once", Samples(withDistractor, 2), otherYellow, otherRed, otherBlue, 2},
        {"short cards", Samples(Cycle(kBlue, kRed, kYellow, 3, 4)), kYellow, kRed, kBlue, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CardSearch search = FindCardColours(c.samples);
        ASSERT_TRUE(search.found);
        const FoundCards& found = *search.found;
        EXPECT_LE(ChannelGap(found.yellow, c.yellow), c.jitter) << Text(found.yellow);
        EXPECT_LE(ChannelGap(found.red, c.red), c.jitter) << Text(found.red);
        EXPECT_LE(ChannelGap(found.blue, c.blue), c.jitter) << Text(found.blue);
        // As wide as the cards' separation allows, capped.
        const int closest = std::min({ChannelGap(found.yellow, found.red), ChannelGap(found.yellow, found.blue),
                                      ChannelGap(found.red, found.blue)});
        EXPECT_EQ(found.tolerance, std::min(48, (closest - 1) / 2));
        // Every sample of yellow and red is within the tolerance of its card, and no sample of any
        // other card is: the watches then lock exactly these cards.
        for (CardColour sample : c.samples) {
            const bool nearYellow = ChannelGap(sample, c.yellow) <= c.jitter;
            const bool nearRed = ChannelGap(sample, c.red) <= c.jitter;
            const bool nearBlue = ChannelGap(sample, c.blue) <= c.jitter;
            if (!nearYellow && !nearRed && !nearBlue) continue;
            SCOPED_TRACE(Text(sample));
            EXPECT_EQ(ChannelGap(sample, found.yellow) <= found.tolerance, nearYellow);
            EXPECT_EQ(ChannelGap(sample, found.red) <= found.tolerance, nearRed);
        }
    }
}

TEST(CardFinder, ValuesFromOneRoundPickTheShowingsThatFollow) {
    // As a game's icon varies: each showing a colour of its own, steady while it shows. The one round
    // watched shows every card 8 above its colour; later showings lie anywhere within 8 of it.
    auto shifted = [](CardColour c, int by) {
        auto channel = [by](std::uint8_t v) { return static_cast<std::uint8_t>(std::clamp(v + by, 0, 255)); };
        return CardColour{channel(c.red), channel(c.green), channel(c.blue)};
    };
    const CardColour yellow{230, 210, 40}, red{210, 40, 60}, blue{40, 90, 220};
    const CardSearch search =
        FindCardColours(Samples(Cycle(shifted(blue, 8), shifted(red, 8), shifted(yellow, 8), 1)));
    ASSERT_TRUE(search.found);
    CardSettings settings;
    settings.yellow = search.found->yellow;
    settings.red = search.found->red;
    settings.tolerance = search.found->tolerance;
    for (int by = -8; by <= 8; by += 4) {
        SCOPED_TRACE(by);
        const CardColour y = shifted(yellow, by), r = shifted(red, by), b = shifted(blue, by);
        EXPECT_TRUE(PickRuleHolds(CardPick::Yellow, {"", y}, settings));
        EXPECT_TRUE(PickRuleHolds(CardPick::Red, {"", r}, settings));
        EXPECT_FALSE(PickRuleHolds(CardPick::Red, {"", y}, settings));
        EXPECT_FALSE(PickRuleHolds(CardPick::Yellow, {"", r}, settings));
        EXPECT_TRUE(PickRuleHolds(CardPick::Blue, {"", b}, settings));
    }
}

TEST(CardFinder, SaysWhatWasMissing) {
    struct Case {
        const char* what;
        std::vector<CardColour> samples;
        bool yellow, red, blue;  // seen
        CardsMissing missing;
        CardHue card;
    };
    std::vector<Shown> redElsewhere = Cycle(kBlue, kRed, kYellow, 2);
    // Something red under the point, too far from the red card for one tolerance to take both.
    redElsewhere.insert(redElsewhere.begin(), {{150, 20, 20}, 40});
    // A pale card whose icon at rest, grey, lies within the tolerance its separation allows.
    const CardColour paleYellow{200, 190, 130};
    const Case cases[] = {
        {"nothing", {}, false, false, false, CardsMissing::NotSeen, CardHue::None},
        {"W never pressed", Samples({{kResting, 200}}), false, false, false, CardsMissing::NotSeen, CardHue::None},
        {"yellow shows as red", Samples(Cycle(kBlue, kRed, kRed, 3)), false, true, true, CardsMissing::NotSeen,
         CardHue::None},
        {"only blue", Samples(Cycle(kBlue, kBlue, kBlue, 2)), false, false, true, CardsMissing::NotSeen, CardHue::None},
        {"each card a single sample", Samples(Cycle(kBlue, kRed, kYellow, 4, 1)), false, false, false,
         CardsMissing::NotSeen, CardHue::None},
        // Orange of two shades: told apart by hue, but their variation overlaps the other's colour.
        {"yellow and red too near for their spread", Samples(Cycle(kBlue, {255, 118, 0}, {255, 136, 0}, 3), 12), true,
         true, true, CardsMissing::ShowingMissed, CardHue::Red},
        {"a red the red pick would not take", Samples(redElsewhere), true, true, true, CardsMissing::ShowingMissed,
         CardHue::Red},
        {"the icon at rest taken for yellow",
         Samples({{{180, 175, 160}, 40}, {kBlue, 25}, {kRed, 25}, {paleYellow, 25}, {kBlue, 25}, {kRed, 25}}), true,
         true, true, CardsMissing::TakenForCard, CardHue::Yellow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CardSearch search = FindCardColours(c.samples);
        EXPECT_FALSE(search.found);
        EXPECT_EQ(search.sawYellow, c.yellow);
        EXPECT_EQ(search.sawRed, c.red);
        EXPECT_EQ(search.sawBlue, c.blue);
        EXPECT_EQ(search.missing, c.missing);
        EXPECT_EQ(search.card, c.card);
    }
}

TEST(CardFinder, TellsAWatchThatEndedWhileTheCardsStillCycle) {
    struct Case {
        const char* what;
        std::vector<Shown> shown;
        bool cycling;
    };
    std::vector<Shown> cycling = Cycle(kBlue, kRed, kYellow, 2);
    cycling.pop_back();  // no rest at the end
    std::vector<Shown> endsMidCard = cycling;
    endsMidCard.back().samples = 8;
    std::vector<Shown> locked = cycling;
    locked.back().samples = 100;  // a card that stays on
    const Case cases[] = {
        {"at rest after the cycle", Cycle(kBlue, kRed, kYellow, 2), false},
        {"a card showing in turn at the end", cycling, true},
        {"a card caught just as it came up", endsMidCard, true},
        {"a locked card staying on", locked, false},
        {"W pressed late: one card at the end", {{kResting, 200}, {kBlue, 20}}, true},
        {"W never pressed", {{kResting, 250}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CardsStillCycling(Samples(c.shown, 3)), c.cycling);
    }
}

TEST(CardFinder, CalibratedKeysAndSettings) {
    CardSettings active;
    active.yellowKey = 0x70;
    active.watchTimeoutSeconds = 4;
    const FoundCards cards{{250, 240, 40}, {240, 50, 80}, {50, 110, 250}, 9};
    const CardCalibration calibration{593, 653, cards};
    const CardSettings calibrated = Calibrated(active, calibration);
    EXPECT_EQ(calibrated.point, (game_client::ClientPoint{593, 653}));
    EXPECT_EQ(calibrated.yellow, cards.yellow);
    EXPECT_EQ(calibrated.red, cards.red);
    EXPECT_EQ(calibrated.tolerance, 9);
    EXPECT_EQ(calibrated.yellowKey, 0x70);
    EXPECT_EQ(calibrated.watchTimeoutSeconds, 4);

    const std::vector<std::pair<std::string, std::string>> expected{
        {"Point", "593,653"}, {"Yellow", "250,240,40"}, {"Red", "240,50,80"}, {"Tolerance", "9"}};
    EXPECT_EQ(CalibratedCardKeys(calibration), expected);
    // What the calibration writes, the settings file gives back.
    std::vector<SettingsProblem> problems;
    const CardSettings read = SettingsFrom(
        [&](std::string_view section, std::string_view key) -> std::optional<std::string> {
            if (section != "Card") return std::nullopt;
            for (const auto& [name, value] : expected) {
                if (name == key) return value;
            }
            return std::nullopt;
        },
        problems);
    EXPECT_TRUE(problems.empty()) << ProblemsMessage(problems).englishWhat;
    EXPECT_EQ(read.point, (game_client::ClientPoint{593, 653}));
    EXPECT_EQ(read.yellow, cards.yellow);
    EXPECT_EQ(read.red, cards.red);
    EXPECT_EQ(read.tolerance, 9);
    EXPECT_EQ(CalibratedCardText(calibration), "[Card]\r\nPoint=593,653\r\nYellow=250,240,40\r\nRed=240,50,80\r\nTolerance=9");
}
