// When each watch locks: the signature comparison of the defaults, and channels within a tolerance.
#include <gtest/gtest.h>

#include "card/pick_rule.h"

namespace {

// Which of the three rules should hold for one sample; more than one may be true, since each rule
// is asked separately.
struct Expected {
    bool yellow, red, blue;
};

// Puts one sample to all three rules, so a case also proves which watches must not lock. The
// checks are non-fatal, so one wrong answer does not hide the other two.
void ExpectRules(const CardSample& sample, const CardSettings& settings, Expected expected) {
    EXPECT_EQ(PickRuleHolds(CardPick::Yellow, sample, settings), expected.yellow);
    EXPECT_EQ(PickRuleHolds(CardPick::Red, sample, settings), expected.red);
    EXPECT_EQ(PickRuleHolds(CardPick::Blue, sample, settings), expected.blue);
}

// A signature is the three channels in decimal, joined with no separator: 255, 243, 49 gives
// "25524349". The near misses drop a digit, add one or add a trailing space, and each falls to
// blue, which holds when neither yellow nor red matches.
TEST(PickRule, DefaultsCompareSignaturesByteForByte) {
    struct Case {
        const char* signature;
        Expected expected;
    };
    const Case cases[] = {
        {"", {false, false, true}},          {"25524349", {true, false, false}}, {"2554886", {false, true, false}},
        {"000", {false, false, true}},       {"255255255", {false, false, true}}, {"2552434", {false, false, true}},
        {"255243490", {false, false, true}}, {"25524349 ", {false, false, true}}, {"25548860", {false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.signature + '"');
        ExpectRules({c.signature, std::nullopt}, CardSettings{}, c.expected);
    }
}

// The colours are both default cards, a one-step miss of each, and black. The expected answer
// comes from the same signature without channels, so the two ways of deciding are held to each
// other.
TEST(PickRule, WithTheChannelsKnownTheDefaultsGiveTheSameAnswers) {
    const CardColour colours[] = {{255, 243, 49}, {255, 48, 86}, {255, 243, 48}, {254, 48, 86}, {0, 0, 0}};
    for (const CardColour& colour : colours) {
        const auto signature = game_client::SignatureOf(colour);
        const CardSample sample{signature.view(), colour};
        for (CardPick pick : {CardPick::Yellow, CardPick::Red, CardPick::Blue})
            EXPECT_EQ(PickRuleHolds(pick, sample, CardSettings{}), PickRuleHolds(pick, {signature.view(), std::nullopt}, CardSettings{}))
                << signature.view();
    }
}

// The tolerance is inclusive and applies to each channel by itself. At 8, yellow 240, 200, 20
// accepts 248, 192, 28 although the differences add up to 24, but a blue channel of 29 is 9 away
// and fails.
TEST(PickRule, OtherColoursAndATolerancePerChannel) {
    CardSettings settings;
    settings.yellow = {240, 200, 20};
    settings.red = {200, 30, 60};
    struct Case {
        const char* name;
        std::int32_t tolerance;
        CardColour seen;
        Expected expected;
    };
    // The last row shows that yellow and red can hold together: at 255 no channel can be too far
    // from either card, so blue is the one left out.
    const Case cases[] = {
        {"exact yellow", 0, {240, 200, 20}, {true, false, false}},
        {"yellow off by one, exact", 0, {241, 200, 20}, {false, false, true}},
        {"the default yellow is no longer yellow", 0, {255, 243, 49}, {false, false, true}},
        {"every channel at the tolerance", 8, {248, 192, 28}, {true, false, false}},
        {"one channel one past it", 8, {248, 192, 29}, {false, false, true}},
        {"red within", 8, {193, 37, 53}, {false, true, false}},
        {"red one channel past it", 8, {191, 30, 60}, {false, false, true}},
        {"near neither", 8, {52, 120, 255}, {false, false, true}},
        {"a channel at 0 below a card at 0", 255, {0, 0, 0}, {true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.tolerance = c.tolerance;
        const auto signature = game_client::SignatureOf(c.seen);
        ExpectRules({signature.view(), c.seen}, settings, c.expected);
    }
}

// Joining without separators loses the channel borders: 1, 11, 1 and 11, 1, 1 both give "1111".
// With the channels known, they must decide instead of the text.
TEST(PickRule, SignaturesThatTwoColoursShareDoNotLockTheOther) {
    CardSettings settings;
    settings.yellow = {1, 11, 1};
    const CardColour other{11, 1, 1};
    // If the two texts differed, the checks below would say nothing about shared signatures, so
    // the test stops here.
    ASSERT_EQ(game_client::SignatureOf(other).view(), game_client::SignatureOf(settings.yellow).view());
    ExpectRules({"1111", other}, settings, {false, false, true});
    ExpectRules({"1111", settings.yellow}, settings, {true, false, false});
}

// With no channels there is nothing to measure the tolerance against, and the empty signature
// matches neither card, so a non-zero tolerance must not let yellow or red through.
TEST(PickRule, BeforeTheFirstSampleOnlyBlueHoldsAtAnyTolerance) {
    CardSettings settings;
    settings.tolerance = 8;
    ExpectRules({"", std::nullopt}, settings, {false, false, true});
}

}  // namespace
