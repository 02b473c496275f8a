// Quorvel.ini's values as the reader takes them: what reads, what is reported, what keeps its default.
#include <gtest/gtest.h>

#include <map>

#include "card/settings.h"

namespace {

using Values = std::map<std::string, std::string>;  // "Section/Key" -> value

// Serves the map as if it were the ini file. The lambda joins section and key as "Card/Point" and
// looks that up. An absent key gives nullopt, which leaves the default with no problem, while a
// key with an empty value gives "" and is reported. The lambda holds the map by reference, which
// works here because the map lives until SettingsFrom returns.
CardSettings Read(const Values& values, std::vector<SettingsProblem>& problems) {
    return SettingsFrom(
        [&values](std::string_view section, std::string_view key) -> std::optional<std::string> {
            const auto found = values.find(std::string(section) + "/" + std::string(key));
            if (found == values.end()) return std::nullopt;
            return found->second;
        },
        problems);
}

TEST(SettingsValues, NoKeysLeaveThePointToTheClientsSizeAndGiveItsColoursKeys123AndATenSecondWatch) {
    std::vector<SettingsProblem> problems;
    const CardSettings settings = Read({}, problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_FALSE(settings.point.has_value());
    // The signature is the three channels in decimal run together, without padding: 255, 243, 49
    // gives "25524349", and red's 255, 48, 86 gives "2554886".
    EXPECT_EQ(game_client::SignatureOf(settings.yellow).view(), "25524349");
    EXPECT_EQ(game_client::SignatureOf(settings.red).view(), "2554886");
    EXPECT_EQ(settings.tolerance, 0);
    // These are virtual-key codes, not the digits' values: 0x31 to 0x33 are the keys 1 to 3 of the
    // main row.
    EXPECT_EQ(settings.yellowKey, 0x31);
    EXPECT_EQ(settings.redKey, 0x32);
    EXPECT_EQ(settings.blueKey, 0x33);
    EXPECT_EQ(settings.watchTimeoutSeconds, 10);
    EXPECT_EQ(settings.lock, LockMode::Sight);
}

TEST(SettingsValues, EveryKeyReads) {
    std::vector<SettingsProblem> problems;
    // Blanks around a value, and around each number between commas, are dropped, so " 240 , 200,20
    // " reads as 240, 200, 20. The values differ from the defaults, so a key that was passed over
    // would show. The tolerance of 8 is accepted because these two colours are 170 apart in green,
    // far more than twice 8.
    const CardSettings settings = Read({{"Card/Point", "593,653"},
                                        {"Card/Yellow", " 240 , 200,20 "},
                                        {"Card/Red", "200,30,60"},
                                        {"Card/Tolerance", "8"},
                                        {"Card/WatchTimeout", "0"},
                                        {"Card/Lock", " clock "},
                                        {"Keys/Yellow", "0x4A"},
                                        {"Keys/Red", "75"},
                                        {"Keys/Blue", "0xfe"}},
                                       problems);
    EXPECT_TRUE(problems.empty());
    // The point is an optional, so this fails for an unset point as well as for a wrong one.
    EXPECT_EQ(settings.point, (game_client::ClientPoint{593, 653}));
    EXPECT_EQ(settings.yellow, (CardColour{240, 200, 20}));
    EXPECT_EQ(settings.red, (CardColour{200, 30, 60}));
    EXPECT_EQ(settings.tolerance, 8);
    EXPECT_EQ(settings.watchTimeoutSeconds, 0);
    EXPECT_EQ(settings.lock, LockMode::Clock);
    // Key codes may be hexadecimal, with digits in either case, or decimal: 75 is the same code as
    // 0x4B. Blue's 0xfe is 254, the highest code allowed.
    EXPECT_EQ(settings.yellowKey, 0x4A);
    EXPECT_EQ(settings.redKey, 75);
    EXPECT_EQ(settings.blueKey, 0xFE);
}

TEST(SettingsValues, AValueThatCannotBeReadIsReportedAndKeepsItsDefault) {
    struct Case {
        const char* key;
        const char* value;
    };
    // Each value breaks one rule: too few or too many numbers, an empty part or one trailing
    // comma, a number just outside its range, or characters left over after a number. Hexadecimal
    // is for keys alone, so "0x10,20" is no point. "Clock" fails because the lock words are
    // matched by case. The twenty nines exceed even 64 bits and must be refused, not wrapped
    // round. 98 is a proper number but more than half of the 195 between the default colours. 0x57
    // and 87 are both W.
    const Case cases[] = {
        {"Card/Point", ""},           {"Card/Point", "742"},         {"Card/Point", "742,817,1"},
        {"Card/Point", "-1,817"},     {"Card/Point", "7680,817"},    {"Card/Point", "742,4320"},
        {"Card/Point", "0x10,20"},    {"Card/Yellow", "255,243"},    {"Card/Yellow", "256,0,0"},
        {"Card/Yellow", "255,243,49,"}, {"Card/Red", "red"},         {"Card/Red", "255,,86"},
        {"Card/Tolerance", "-1"},     {"Card/Tolerance", "256"},     {"Card/Tolerance", "98"},     {"Card/Tolerance", "8 px"},
        {"Card/Tolerance", "99999999999999999999"}, {"Card/WatchTimeout", "3601"}, {"Card/WatchTimeout", "1.5"},
        {"Card/Lock", "Clock"}, {"Card/Lock", "time"}, {"Card/Lock", ""},
        {"Keys/Yellow", "0"},         {"Keys/Yellow", "255"},        {"Keys/Red", "0x"},
        {"Keys/Red", "0x57"},         {"Keys/Blue", "87"},           {"Keys/Blue", "0x1G"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=\"" + c.value + '"');
        std::vector<SettingsProblem> problems;
        // Tolerance2 is no setting. It must neither be taken for Tolerance nor add a problem of
        // its own, so the count below stays at one.
        const CardSettings settings = Read({{c.key, c.value}, {"Card/Tolerance2", "x"}}, problems);
        // Comparing the whole struct shows that the bad value changed no other setting either.
        EXPECT_EQ(settings, CardSettings{});
        // An assertion that stops the test here, since the lines below index the first problem.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].section + "/" + problems[0].key, c.key);
        EXPECT_EQ(problems[0].value, c.value);
        EXPECT_FALSE(problems[0].allowedEnglish.empty());
        EXPECT_FALSE(problems[0].allowedChinese.empty());
    }
}

TEST(SettingsValues, GoodKeysStayWhenOthersAreBadAndOneMessageNamesEveryBadOne) {
    std::vector<SettingsProblem> problems;
    // Point and the red key are good; Tolerance, WatchTimeout and the blue key are bad, which
    // makes the three problems. "W" fails because a key is given by its code, not by its letter.
    const CardSettings settings =
        Read({{"Card/Point", "593,653"}, {"Card/Tolerance", "lots"}, {"Card/WatchTimeout", "-1"}, {"Keys/Red", "0x4B"},
              {"Keys/Blue", "W"}},
             problems);
    EXPECT_EQ(settings.point, (game_client::ClientPoint{593, 653}));
    EXPECT_EQ(settings.redKey, 0x4B);
    // The settings of the bad keys hold their defaults, although good keys were read before and
    // after them.
    EXPECT_EQ(settings.tolerance, 0);
    EXPECT_EQ(settings.blueKey, 0x33);
    ASSERT_EQ(problems.size(), 3u);

    const framework::PlayerMessage shown = ProblemsMessage(problems);
    // The two halves are joined here, Chinese first, so a search that starts at the position of
    // the English heading can match only the English half.
    const std::string message = shown.chineseWhat + "\r\n\r\n" + shown.englishWhat;
    const std::size_t english = message.find("These settings of Quorvel.ini cannot be read");
    // Has to hold before the rest: npos is the largest position, so with it the order check below
    // would pass for nothing and each search starting from it would fail.
    ASSERT_NE(english, std::string::npos);
    EXPECT_NE(message.find("无法读取"), std::string::npos);
    EXPECT_LT(message.find("无法读取"), english) << "Chinese first, English below";
    EXPECT_NE(message.find("[Card] Tolerance=\"lots\": allowed is a whole number from 0 (exact) to 255, below half",
                           english),
              std::string::npos);
    EXPECT_NE(message.find("[Keys] Blue=\"W\": allowed is a virtual-key code from 1 to 254", english), std::string::npos);
    // 0 is no time limit, not "never watch".
    EXPECT_NE(message.find("[Card] WatchTimeout=\"-1\": allowed is seconds, a whole number from 0 to 3600 (0: no time "
                           "limit; the watch runs until its card shows or its cycle ends).",
                           english),
              std::string::npos);
    EXPECT_NE(message.find("[Card] WatchTimeout=\"-1\"：应为 秒数，0 到 3600 的整数（0 表示不限时：一直观察，直到要的牌出现"
                           "或这一轮切牌结束）。"),
              std::string::npos);
}

// A tolerance reaches from both cards: from half their largest channel difference on, one colour
// passes for both, and a pick takes the one for the other (with 255, yellow and red picks locked blue).
TEST(SettingsValues, AToleranceThatTakesOneCardForTheOtherIsRefused) {
    struct Case {
        // An empty map leaves both colours at their defaults; otherwise it holds both the yellow
        // and the red key.
        Values colours;  // none: the client's, whose green is 195 apart
        const char* tolerance;
        bool refused;
    };
    // The channels differ by 40, 170 and 40, and only the largest counts. With 85, a green of 115
    // is within reach of both 200 and 30, and the other two channels overlap as well. With 84,
    // yellow's green starts at 116 and red's ends at 114.
    const Values greenApart170{{"Card/Yellow", "240,200,20"}, {"Card/Red", "200,30,60"}};
    // The closest case: one apart in each channel. Exact matching still tells the two apart, but a
    // tolerance of 1 lets each card's own colour pass for the other.
    const Values oneApart{{"Card/Yellow", "201,31,61"}, {"Card/Red", "200,30,60"}};
    // Each limit is tried from both sides. For the default colours, green is 243 against 48: with
    // 97, yellow reaches down to 146 and red up to 145, so they just miss each other; with 98 they
    // overlap.
    const Case cases[] = {
        {{}, "97", false},          {{}, "98", true},         {{}, "255", true},
        {greenApart170, "84", false}, {greenApart170, "85", true},
        {oneApart, "0", false},     {oneApart, "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colours.empty() ? std::string("defaults ") + c.tolerance : c.colours.at("Card/Yellow") + " " + c.tolerance);
        std::vector<SettingsProblem> problems;
        // A copy, since the case is const and the tolerance has to join its colours.
        Values values = c.colours;
        values["Card/Tolerance"] = c.tolerance;
        const CardSettings settings = Read(values, problems);
        // A refused tolerance falls back to 0, exact matching, and not to the largest value that
        // would have been accepted.
        EXPECT_EQ(settings.tolerance, c.refused ? 0 : std::stoi(c.tolerance));
        ASSERT_EQ(problems.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            // The problem is put on Tolerance even where the ini's own colours are what lower the
            // limit.
            EXPECT_EQ(problems[0].key, "Tolerance");
            EXPECT_NE(problems[0].whyEnglish.find("one colour passes for both cards"), std::string::npos);
            EXPECT_FALSE(problems[0].whyChinese.empty());
        }
    }
}

// What the tool writes of an entry reads back as it was; the entries it never writes are the player's.
TEST(SettingEntries, EveryWrittenValueReadsBackAsItWas) {
    // Each of the four entries that get written is given a value other than its default, so an
    // entry whose read did nothing would show in the final comparison. The rest stays at the
    // defaults, because the skipped entries are not carried over.
    CardSettings written;
    written.point = game_client::ClientPoint{1203, 9};
    written.yellow = {1, 2, 3}, written.red = {250, 0, 77};
    written.tolerance = 48;
    std::vector<std::string> writtenKeys;
    // Starts from the defaults and gathers all the entries, so one entry's read must not undo what
    // an earlier one stored.
    CardSettings read;
    for (const SettingEntry& entry : SettingEntries()) {
        // An entry with no write function is one the tool only reads.
        if (!entry.write) continue;
        writtenKeys.push_back(std::string(entry.section) + "/" + entry.key);
        SettingRefusal why;
        EXPECT_TRUE(entry.read(entry.write(written), read, why)) << writtenKeys.back() << "=" << entry.write(written);
        EXPECT_FALSE(std::string(entry.allowedChinese).empty() || std::string(entry.allowedEnglish).empty());
    }
    // Comparing the vectors fixes the order as well as the set: a new writable entry, or a changed
    // order, must be entered here too.
    EXPECT_EQ(writtenKeys, (std::vector<std::string>{"Card/Point", "Card/Yellow", "Card/Red", "Card/Tolerance"}));
    EXPECT_EQ(read, written);
}

// Keys that read but cannot pick: W (Quorvel presses it), F8 (the calibration's), and the modifiers,
// since a pick fires only while none is held. Each keeps its default and says why.
TEST(SettingsValues, KeysThatCannotPickKeepTheirDefaultsAndSayWhy) {
    struct Case {
        const char* key;
        const char* value;
        const char* why;  // in the English words
    };
    // The modifiers are given both by their general codes (0x10 Shift, 0x11 Ctrl, 18 Alt) and by
    // their one-sided ones (0xA0 left Shift, 0xA5 right Alt, 0x5B left Windows). All the values
    // lie within 1 to 254, so it is not the range that refuses them.
    const Case cases[] = {
        {"Keys/Yellow", "0x10", "modifier"}, {"Keys/Red", "0x11", "modifier"}, {"Keys/Blue", "18", "modifier"},
        {"Keys/Yellow", "0xA0", "modifier"}, {"Keys/Red", "0xa5", "modifier"}, {"Keys/Blue", "0x5B", "modifier"},
        {"Keys/Yellow", "0x77", "calibration"}, {"Keys/Red", "0x57", "presses W itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=\"" + c.value + '"');
        std::vector<SettingsProblem> problems;
        EXPECT_EQ(Read({{c.key, c.value}}, problems), CardSettings{});
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].value, c.value);
        // The reason is kept apart from the allowed range, which would not explain why a code
        // inside it is refused.
        EXPECT_NE(problems[0].whyEnglish.find(c.why), std::string::npos) << problems[0].whyEnglish;
        EXPECT_FALSE(problems[0].whyChinese.empty());
    }
    // Keys beside them that do work: the right Windows key counts as no modifier, Pause, F9.
    for (const char* value : {"0x5C", "0x13", "0x78", "0x0F", "0xA6"}) {
        // Each of these codes is next to a refused one: 0x5C follows 0x5B, 0x13 follows 0x12, 0x78
        // follows 0x77, 0x0F comes before 0x10 and 0xA6 follows 0xA5. A check widened by one would
        // fail here.
        SCOPED_TRACE(value);
        std::vector<SettingsProblem> problems;
        Read({{"Keys/Blue", value}}, problems);
        EXPECT_TRUE(problems.empty());
    }
}

// Of picks with one key the first in the order yellow, red, blue keeps it; a later one takes its
// default key, or none when an earlier pick has that too.
TEST(SettingsValues, OfPicksWithOneKeyTheFirstKeepsItAndTheLaterTakesItsDefault) {
    struct Case {
        const char* name;
        Values values;
        // The keys in force after the clashes are settled; 0 means that the pick has no key.
        std::uint8_t yellow, red, blue;
        std::vector<std::string> problems;  // "Key=value: words of its why"
    };
    // Keys are compared by code, so "49" clashes with 0x31, and a clash is reported with the code
    // in hexadecimal, not with the text of the ini. A default can lose too: with yellow on 0x32,
    // red is reported though the ini never names it, and ends with no key. In the last case blue's
    // 0x10 is refused first, then its default 0x33 meets yellow's key, so blue has two problems,
    // in that order.
    const Case cases[] = {
        {"red on yellow's key", {{"Keys/Red", "0x31"}}, 0x31, 0x32, 0x33,
         {"Red=0x31: the same key as [Keys] Yellow's, which keeps it; Red takes its default key 0x32"}},
        {"all three on one key", {{"Keys/Yellow", "0x31"}, {"Keys/Red", "49"}, {"Keys/Blue", "0x31"}}, 0x31, 0x32, 0x33,
         {"Red=0x31: the same key as [Keys] Yellow's", "Blue=0x31: the same key as [Keys] Yellow's"}},
        {"yellow on red's default", {{"Keys/Yellow", "0x32"}}, 0x32, 0, 0x33,
         {"Red=0x32: the same key as [Keys] Yellow's, which keeps it; Red has no key, since its default key 0x32 is taken too"}},
        {"red and blue defaults taken", {{"Keys/Yellow", "0x33"}, {"Keys/Red", "0x33"}}, 0x33, 0x32, 0,
         {"Red=0x33: the same key as [Keys] Yellow's", "Blue=0x33: the same key as [Keys] Yellow's, which keeps it; Blue has no key"}},
        {"blue on yellow's, its default red's", {{"Keys/Red", "0x33"}, {"Keys/Blue", "0x31"}}, 0x31, 0x33, 0,
         {"Blue=0x31: the same key as [Keys] Yellow's, which keeps it; Blue has no key"}},
        {"a refused key keeps a default that is taken", {{"Keys/Yellow", "0x33"}, {"Keys/Blue", "0x10"}}, 0x33, 0x32, 0,
         {"Blue=0x10: it is a modifier key", "Blue=0x33: the same key as [Keys] Yellow's"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SettingsProblem> problems;
        const CardSettings settings = Read(c.values, problems);
        EXPECT_EQ(settings.yellowKey, c.yellow);
        EXPECT_EQ(settings.redKey, c.red);
        EXPECT_EQ(settings.blueKey, c.blue);
        // Stops on a wrong count, so the loop's index stays inside the expected list.
        ASSERT_EQ(problems.size(), c.problems.size());
        for (std::size_t i = 0; i < problems.size(); ++i) {
            const std::string said = problems[i].key + "=" + problems[i].value + ": " + problems[i].whyEnglish;
            // Looking backwards from position 0 can match only at the start, so this is a test for
            // a prefix, and an expected text may end before the sentence does.
            EXPECT_EQ(said.rfind(c.problems[i], 0), 0u) << said;
            EXPECT_FALSE(problems[i].whyChinese.empty());
        }
    }
}

TEST(SettingsValues, TheMessageSaysTheKeyWhyAndWhatIsAllowed) {
    std::vector<SettingsProblem> problems;
    // One key refused for itself and one lost to a clash. Yellow is not in the values: its default
    // 0x31 is enough to keep blue off that key.
    Read({{"Keys/Red", "0x10"}, {"Keys/Blue", "0x31"}}, problems);
    const framework::PlayerMessage shown = ProblemsMessage(problems);
    // The leading line break in the searched text makes sure that each problem starts a line of
    // its own.
    EXPECT_NE(shown.englishWhat.find("\r\n[Keys] Red=\"0x10\": it is a modifier key, and a pick fires only while no "
                                     "modifier is held, so it would never fire; allowed is a virtual-key code from 1 to "
                                     "254"),
              std::string::npos)
        << shown.englishWhat;
    EXPECT_NE(shown.englishWhat.find("\r\n[Keys] Blue=\"0x31\": the same key as [Keys] Yellow's, which keeps it; Blue "
                                     "takes its default key 0x33; allowed is"),
              std::string::npos)
        << shown.englishWhat;
    EXPECT_NE(shown.chineseWhat.find("[Keys] Red=\"0x10\"：这是修饰键"), std::string::npos) << shown.chineseWhat;
}

// Lines the reading passes by are named with their line and why; so is a file that is no text.
TEST(SettingsValues, TheMessageNamesLinesNoReadingTakesAndAFileThatIsNoText) {
    std::vector<SettingsProblem> problems;
    // By line: 1 is above any section, 2 opens [Card], 3 is the Point that counts, 4 repeats it, 5
    // lacks its '=', 6 and 7 are another section, 8 opens [Card] again and 9 is inside it.
    const CardSettings settings = SettingsFromText(
        SettingsText("Tolerance=3\r\n[Card]\r\nPoint=593,653\r\nPoint=1,1\r\nRed 1,2,3\r\n[Other]\r\nPoint=2,2\r\n"
                     "[Card]\r\nTolerance=5\r\n",
                     nullptr),
        problems);
    EXPECT_EQ(settings.point, (game_client::ClientPoint{593, 653}));
    EXPECT_EQ(settings.tolerance, 0);
    const std::string english = ProblemsMessage(problems).englishWhat;
    for (const char* line : {"\r\nTolerance=\"3\" (line 1): not used: it is above the first section, in none.",
                             "\r\n[Card] Point=\"1,1\" (line 4): not used: the same key comes earlier in the section, on line 3",
                             "\r\n[Card] Red 1,2,3 (line 5): not used: the line has no '='",
                             "\r\n[Card] Tolerance=\"5\" (line 9): not used: it is in a second [Card] section, and only the one "
                             "on line 2 is read."})
        EXPECT_NE(english.find(line), std::string::npos) << line << "\nnot in:\n" << english;
    EXPECT_EQ(problems.size(), 4u) << english;
    EXPECT_NE(ProblemsMessage(problems).chineseWhat.find("（第 4 行）：未使用"), std::string::npos);

    // Emptied because the vector is used again and the next count must be of the second text
    // alone.
    problems.clear();
    // "[C]" in UTF-16, low byte first. The length of 6 is given because the string would otherwise
    // end at its first zero byte.
    EXPECT_EQ(SettingsFromText(SettingsText(std::string("[\0C\0]\0", 6), nullptr), problems), CardSettings{});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(ProblemsMessage(problems).englishWhat.find("\r\nQuorvel.ini cannot be read: it seems to be UTF-16 without a "
                                                       "byte-order mark"),
              std::string::npos);
}

TEST(SettingsValues, PickKeysAreNamedForThePlayer) {
    EXPECT_EQ(PickKeysEnglish(CardSettings{}), "1 for yellow, 2 for red and 3 for blue");
    EXPECT_EQ(PickKeysChinese(CardSettings{}), "1（黄牌）、2（红牌）、3（蓝牌）");
    CardSettings custom;
    // A letter's virtual-key code is its capital's character code, so 'J' can be shown as J. 0x70
    // is a function key and is shown as its code. Blue's 0 means no key, so blue is left out and
    // the "and" moves to before red.
    custom.yellowKey = 'J';
    custom.redKey = 0x70;
    custom.blueKey = 0;
    EXPECT_EQ(PickKeysEnglish(custom), "J for yellow and 0x70 for red");
    EXPECT_EQ(PickKeysChinese(custom), "J（黄牌）、0x70（红牌）");
}

TEST(ActiveSettings, UseSettingsTakesEffectAtOnce) {
    CardSettings custom;
    custom.tolerance = 5;
    UseSettings(custom);
    EXPECT_EQ(ActiveSettings().tolerance, 5);
    // Puts the defaults back, because the active settings outlast this test and later ones in the
    // same process would otherwise run with a tolerance of 5.
    UseSettings(CardSettings{});
    EXPECT_EQ(ActiveSettings().tolerance, 0);
}

}  // namespace
