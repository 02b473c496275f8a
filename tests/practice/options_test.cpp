#include <gtest/gtest.h>

#include "tools/practice/practice_options.h"

TEST(PracticeOptions, CommandLines) {
    struct Case {
        std::vector<std::string> args;
        bool good;
        int cycleMs = 0;
        std::string logPath = "";
        bool help = false;
    };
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
        for (const auto& arg : c.args) line += "[" + arg + "]";
        SCOPED_TRACE(line);
        const auto parsed = practice::ParseOptions(c.args);
        EXPECT_EQ(parsed.error.empty(), c.good) << parsed.error;
        if (!c.good) continue;
        EXPECT_EQ(parsed.options.cycleMs, c.cycleMs);
        EXPECT_EQ(parsed.options.logPath, c.logPath);
        EXPECT_EQ(parsed.options.helpAsked, c.help);
    }
}

TEST(PracticeOptions, ErrorsNameTheRangeAndTheValue) {
    const auto parsed = practice::ParseOptions({"--cycle-ms", "20"});
    EXPECT_NE(parsed.error.find("100 to 5000"), std::string::npos) << parsed.error;
    EXPECT_NE(parsed.error.find("\"20\""), std::string::npos) << parsed.error;
    EXPECT_NE(practice::ParseOptions({"--frob"}).error.find("--frob"), std::string::npos);
    const std::string usage = practice::UsageText();
    for (const char* word : {"--cycle-ms", "--log", "default 500"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
}
