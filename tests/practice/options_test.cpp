/*
 * Checks how the practice client's command line turns into options. ParseOptions takes the
 * arguments as strings and returns an error text beside the options; an empty error means the line
 * was accepted, and the options are compared only in that case. LookArguments goes the other way,
 * and the tests parse its output again to show that a look survives the trip from one process to
 * another. The usage text is searched for option names, ranges and defaults, so a change to a
 * limit or a default has to reach the parser, the help and these tables together.
 */
#include <gtest/gtest.h>

#include "tools/practice/practice_options.h"
#include "util/win_values.h"

TEST(PracticeOptions, CommandLines) {
    // Rows for refused lines stop after good. The members left at their defaults here are not
    // compared for such rows, because the loop moves on first.
    struct Case {
        std::vector<std::string> args;
        bool good;
        int cycleMs = 0;
        std::string logPath = "";
        bool help = false;
    };
    // The limits are tried from both sides: 100 and 5000 pass, 99 and 5001 do not. The value must
    // be digits from end to end, so +300 and 300ms are refused although a lenient number reader
    // would take 300 from both.
    const Case cases[] = {
        {{}, true, 500, "", false},
        {{"--cycle-ms", "200"}, true, 200, "", false},
        {{"--cycle-ms", "100"}, true, 100, "", false},
        {{"--cycle-ms", "5000"}, true, 5000, "", false},
        {{"--log", "C:\\runs\\practice.log"}, true, 500, "C:\\runs\\practice.log", false},
        {{"--log", "a b.log", "--cycle-ms", "300"}, true, 300, "a b.log", false},
        {{"--help"}, true, 500, "", true},
        {{"/?"}, true, 500, "", true},
        {{"--cycle-ms", "99"}, false},
        {{"--cycle-ms", "5001"}, false},
        {{"--cycle-ms", "0"}, false},
        {{"--cycle-ms", "-300"}, false},
        {{"--cycle-ms", "+300"}, false},
        {{"--cycle-ms", "300ms"}, false},
        {{"--cycle-ms", "4294967596"}, false},  // 300 after a 32-bit wrap
        {{"--cycle-ms", ""}, false},
        {{"--cycle-ms"}, false},
        {{"--log"}, false},
        {{"--log", ""}, false},
        {{"300"}, false},
        {{"--cycle-ms", "300", "--bogus"}, false},
    };
    for (const Case& c : cases) {
        std::string line;
        // The brackets keep an empty argument visible in a failure: {"--log", ""} is traced as
        // [--log][].
        for (const auto& arg : c.args) line += "[" + arg + "]";
        SCOPED_TRACE(line);
        const auto parsed = practice::ParseOptions(c.args);
        // Comparing the two bools covers both directions, a good line refused and a bad one
        // accepted. The error text is printed for the first kind.
        EXPECT_EQ(parsed.error.empty(), c.good) << parsed.error;
        if (!c.good) continue;
        EXPECT_EQ(parsed.options.cycleMs, c.cycleMs);
        EXPECT_EQ(parsed.options.logPath, c.logPath);
        EXPECT_EQ(parsed.options.helpAsked, c.help);
    }
}

TEST(PracticeOptions, ErrorsNameTheRangeAndTheValue) {
    const auto parsed = practice::ParseOptions({"--cycle-ms", "20"});
    // A match anywhere in the message is enough, so its wording may change as long as the range
    // and the quoted value stay in it.
    EXPECT_NE(parsed.error.find("100 to 5000"), std::string::npos) << parsed.error;
    EXPECT_NE(parsed.error.find("\"20\""), std::string::npos) << parsed.error;
    EXPECT_NE(practice::ParseOptions({"--frob"}).error.find("--frob"), std::string::npos);
    const std::string usage = practice::UsageText();
    for (const char* word : {"--cycle-ms", "--log", "default 500"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
}

TEST(PracticeOptions, TheLookOfAnotherClient) {
    const auto parsed = practice::ParseOptions(
        {"--client", "1280x720", "--point", "593,653", "--colours", "40,90,230/220,40,70/240,200,20", "--jitter", "6",
         "--cooldown-ms", "3000"});
    // Stops the test here, because the fields of a look from a refused line would only add
    // misleading failures.
    ASSERT_EQ(parsed.error, "");
    const practice::PracticeLook& look = parsed.options.look;
    EXPECT_EQ(look.clientWidth, 1280);
    EXPECT_EQ(look.clientHeight, 720);
    // One pixel away from the point that a 1280x720 client gets by default, 594,654, so this shows
    // that --point wins over the computed point.
    EXPECT_EQ(look.pointX, 593);
    EXPECT_EQ(look.pointY, 653);
    // The card's enum value is the index into colours, so the order of the enum and the order of
    // the groups in --colours must agree: blue, red, yellow, with slashes between the groups.
    EXPECT_EQ(look.colours[static_cast<int>(practice::Card::Blue)], RGB(40, 90, 230));
    EXPECT_EQ(look.colours[static_cast<int>(practice::Card::Red)], RGB(220, 40, 70));
    EXPECT_EQ(look.colours[static_cast<int>(practice::Card::Yellow)], RGB(240, 200, 20));
    EXPECT_EQ(look.jitter, 6);
    EXPECT_EQ(look.cooldownMs, 3000);
    EXPECT_EQ(look.link, practice::ServerLink{});
    // What a starter passes gives the same look back, and no look options the default one.
    EXPECT_EQ(practice::ParseOptions(practice::LookArguments(look)).options.look, look);
    // Keeps the parser's defaults and the struct's own initial values from drifting apart.
    EXPECT_EQ(practice::ParseOptions({}).options.look, practice::PracticeLook{});
}

// With no --point the card shows where the game shows it in a client of that size, as the tool works
// it out with no settings.
TEST(PracticeOptions, TheDefaultPointFollowsTheClientsSize) {
    struct Case {
        const char* client;
        int x, y;
    };
    // Each size is worked out from its own dimensions and not by scaling a rounded result: twice
    // 890,980 would be 1780,1960, but 3840x2160 expects 1781,1961.
    const Case cases[] = {{"1000x860", 445, 781}, {"1600x900", 742, 817}, {"1920x1080", 890, 980},
                          {"1280x720", 594, 654}, {"3840x2160", 1781, 1961}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.client);
        const auto parsed = practice::ParseOptions({"--client", c.client});
        ASSERT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.options.look.pointX, c.x);
        EXPECT_EQ(parsed.options.look.pointY, c.y);
    }
    // A look built without the parser has to carry the same point as the 1000x860 row.
    EXPECT_EQ(practice::PracticeLook{}.pointX, 445);
    EXPECT_EQ(practice::PracticeLook{}.pointY, 781);
}

TEST(PracticeOptions, AFarServer) {
    struct Case {
        std::vector<std::string> args;
        practice::ServerLink link;
    };
    // The default tick depends on the lag, and only when no tick was given. A lag of 400 alone
    // brings 33, a lag of 0 brings none, and an explicit tick of 0 beside a lag of 150 stays 0.
    // The parser must therefore tell an absent --tick-ms from a zero one, in either order of the
    // options.
    const Case cases[] = {
        {{}, {0, 0}},
        {{"--lag-ms", "400"}, {400, 33}},  // a lag alone: the server ticks 30 times a second
        {{"--lag-ms", "0"}, {0, 0}},
        {{"--lag-ms", "1000", "--tick-ms", "50"}, {1000, 50}},
        {{"--tick-ms", "16", "--lag-ms", "150"}, {150, 16}},
        {{"--tick-ms", "0", "--lag-ms", "150"}, {150, 0}},
        {{"--tick-ms", "33"}, {0, 33}},
        {{"--lag-ms", "5000", "--tick-ms", "1000"}, {5000, 1000}},
    };
    for (const Case& c : cases) {
        const auto parsed = practice::ParseOptions(c.args);
        ASSERT_EQ(parsed.error, "") << c.args.size();
        EXPECT_EQ(parsed.options.look.link, c.link) << c.link.lagMs << " " << c.link.tickMs;
        // The {150, 0} row is the demanding one: if LookArguments left out a zero tick, parsing
        // its output would put 33 back.
        EXPECT_EQ(practice::ParseOptions(practice::LookArguments(parsed.options.look)).options.look, parsed.options.look);
    }
    // 5001 and 1001 are one past the largest lag and tick that the table above accepts.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--lag-ms"}, {"--lag-ms", "5001"}, {"--lag-ms", "-1"}, {"--lag-ms", "1s"}, {"--tick-ms", "1001"}, {"--tick-ms"}})
        EXPECT_NE(practice::ParseOptions(args).error, "") << args[0];
    EXPECT_NE(practice::ParseOptions({"--lag-ms", "9000"}).error.find("0 to 5000 ms, not \"9000\""), std::string::npos);
    const std::string usage = practice::UsageText();
    for (const char* word : {"--lag-ms N", "--tick-ms N", "default 33 with a lag"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
}

TEST(PracticeOptions, LooksThatCannotBe) {
    // Some limits depend on other values. A point must lie inside the client: 742,817 suits
    // 1600x900 but is below the last row of 1280x720, and x 1000 is one past the last column, 999,
    // of the default client.
    const std::vector<std::vector<std::string>> refused = {
        {"--client", "1280"},         {"--client", "1280x"},          {"--client", "199x720"},
        {"--client", "3841x720"},     {"--client", "1280x2161"},      {"--client", "1280X720"},
        {"--point", "593"},           {"--point", "593,653,1"},       {"--point", "-1,653"},
        {"--colours", "1,2,3/4,5,6"}, {"--colours", "1,2,3/4,5,6/7,8,256"}, {"--colours", "1,2,3/4,5,6/7,8,9/"},
        {"--colours", "1,2/4,5,6/7,8,9"}, {"--jitter", "51"},        {"--jitter", "-1"},
        {"--jitter"},                 {"--client", "1280x720", "--point", "742,817"},  // outside that client
        {"--point", "1000,100"},      // outside the default client
        {"--cooldown-ms", "60001"},   {"--cooldown-ms"},
    };
    for (const auto& args : refused) {
        std::string line;
        for (const auto& arg : args) line += "[" + arg + "]";
        const auto parsed = practice::ParseOptions(args);
        EXPECT_NE(parsed.error, "") << line;
    }
    EXPECT_NE(practice::ParseOptions({"--jitter", "80"}).error.find("0 to 50, not \"80\""), std::string::npos);
    const std::string usage = practice::UsageText();
    for (const char* word : {"--client WxH", "--point X,Y", "--colours", "--jitter N", "default 1000x860", "445,781"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
}
