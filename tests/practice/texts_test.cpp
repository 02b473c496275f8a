// What the practice client says, in its window and its help: Chinese first, English below.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/practice/practice_options.h"
#include "tools/practice/practice_texts.h"

namespace {

using practice::Card;
using practice::SaidTwice;

// Lead bytes E4 to E9 cover U+4000 to U+9FFF. Full-width punctuation such as the colon after an
// option begins with EF, so it does not pass for Chinese on its own.
bool HasChinese(const std::string& text) {
    // The bytes are read as unsigned char because plain char may be signed, and a lead byte would
    // then compare as negative.
    for (unsigned char c : text)
        if (c >= 0xE4 && c <= 0xE9) return true;  // the lead byte of a CJK ideograph in UTF-8
    return false;
}

bool IsAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

// Splits at CR LF and keeps empty lines. For "a\r\nb" the first line ends at 1, the next start is
// 3, and the last line ends at the text's size, 4; the start then becomes 6 and the loop stops. A
// text that ends in CR LF gives one more, empty line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; start <= text.size(); start = end + 2) {
        end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

TEST(PracticeTexts, TheWindowSaysEachThingInChineseThenInEnglishWithTheSameNumbers) {
    practice::Lock lock;
    lock.card = Card::Red;
    lock.shownMs = 87;
    practice::Tally tally;
    // Three different counts, so two swapped cards would show. They add up to the 15 expected in
    // the tally.
    tally.locks = {4, 5, 6};  // blue, red, yellow
    struct Case {
        SaidTwice said;
        std::vector<std::string> both;  // in each language
        std::string english;
    };
    // The cycle's length goes in as milliseconds and is expected in the text as seconds, 6000 as
    // 6.
    const std::vector<SaidTwice> help = practice::KeyHelp(350, 6000);
    // The table below indexes help up to 3, so a shorter list has to stop the test first.
    ASSERT_EQ(help.size(), 4u);
    const Case cases[] = {
        {help[0], {"W", "350"}, "each shown 350 ms"},
        {help[1], {"W", "6"}, "after 6 s the cycle ends"},
        {help[2], {"1", "2", "3"}, "press 1 for yellow, 2 for red, 3 for blue"},
        {help[3], {"Calibrate"}, "right-click Quorvel's caption"},
        {practice::CycleStatus(true), {}, "Cycling"},
        {practice::CycleStatus(false), {"W"}, "Ready: press W."},
        {practice::LockText(lock), {"87"}, "Locked red: it had shown 87 ms"},
        {practice::TallyText(tally), {"15", "6", "5", "4"}, "Locks: 15    yellow 6    red 5    blue 4"},
        {practice::WindowTitleText(), {"Quorvel"}, "Quorvel practice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said.english);
        EXPECT_TRUE(HasChinese(c.said.chinese)) << c.said.chinese;
        EXPECT_TRUE(IsAscii(c.said.english));
        EXPECT_NE(c.said.english.find(c.english), std::string::npos);
        for (const std::string& part : c.both) EXPECT_NE(c.said.chinese.find(part), std::string::npos) << part;
    }
    // A number alone would not reveal a wrongly named card, so the Chinese name is looked for as
    // well, and for the tally together with its own count.
    EXPECT_NE(practice::LockText(lock).chinese.find("红牌"), std::string::npos);
    EXPECT_NE(practice::TallyText(tally).chinese.find("黄牌 6"), std::string::npos);
}

TEST(PracticeTexts, TheHelpBeginsALineWithEachOptionItsChineseThenItsEnglishBelow) {
    const std::vector<std::string> lines = Lines(practice::UsageText());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(HasChinese(lines[0])) << lines[0];
    EXPECT_TRUE(IsAscii(lines[1])) << lines[1];
    // Every option the command line takes, with the value it needs, whole at the start of a line.
    const char* options[] = {"--cycle-ms N", "--log FILE",     "--client WxH", "--point X,Y", "--colours R,G,B/R,G,B/R,G,B",
                             "--jitter N",   "--cooldown-ms N", "--lag-ms N",   "--tick-ms N"};
    for (const char* option : options) {
        SCOPED_TRACE(option);
        // Searching backwards from position 0 can match only at position 0, which makes rfind a
        // test for how the line begins. The full-width colon ends the match, so the option must
        // stand there whole with its value.
        std::size_t line = 0;
        while (line < lines.size() && lines[line].rfind(std::string(option) + "：", 0) != 0) ++line;
        // Fails both when no line begins with the option and when it is on the last line, where no
        // English could follow. It also guards the read of line + 1.
        ASSERT_LT(line + 1, lines.size()) << "not at the start of a line";
        EXPECT_TRUE(HasChinese(lines[line])) << lines[line];
        EXPECT_TRUE(IsAscii(lines[line + 1]) && lines[line + 1].rfind("    ", 0) == 0) << lines[line + 1];
        // The option with its value may stand in one line only. The English line below is searched
        // too, so it must not repeat the heading.
        for (std::size_t other = 0; other < lines.size(); ++other) {
            if (other == line) continue;
            EXPECT_EQ(lines[other].find(option), std::string::npos) << "inside: " << lines[other];
        }
    }
    const std::string usage = practice::UsageText();
    // This sentence belongs to no option, so its order is checked by position in the whole text
    // and not by neighbouring lines.
    const std::size_t chineseEnd = usage.find("没有锁定的一轮在 6 秒后结束");
    EXPECT_NE(chineseEnd, std::string::npos);
    EXPECT_LT(chineseEnd, usage.find("A cycle that is not locked ends after 6 s"));
}

}  // namespace
