// Quorvel.ini's grammar: what a file reads as, what setting keys changes and every byte it must not,
// and that what is set is what the next start reads.
#include <gtest/gtest.h>

#include "card/settings_grammar.h"

namespace {

const KeyValues kKeys{{"Point", "593,653"}, {"Tolerance", "9"}};
const std::string kJunk("\x01\xFF junk\r", 8);

// The same text as UTF-16 in the given byte order, each character widened (the texts here are ASCII
// but for the units named in them).
std::string Utf16(std::string_view ascii, bool little) {
    std::string bytes;
    for (char c : ascii) bytes += little ? std::string{c, '\0'} : std::string{'\0', c};
    return bytes;
}

SettingsText Text(std::string_view file) { return SettingsText(file, nullptr); }

std::string Read(const SettingsText& text, std::string_view section, std::string_view key) {
    return text.Value(section, key).value_or("(none)");
}

}  // namespace

// Each row as Windows' profile reader reads the file (measured under Wine, and as its documentation
// says: names without regard to case, quotes taken off), but that a byte-order mark is no part of
// the first line.
TEST(SettingsGrammar, ReadsAsTheProfileReaderDoes) {
    struct Case {
        const char* what;
        std::string file;
        const char* key;  // in [Card]
        const char* value;
    };
    const Case cases[] = {
        {"a plain key", "[Card]\r\nPoint=1,2\r\n", "Point", "1,2"},
        {"names without regard to case, spaces around them", "[ cARD ]\r\n  pOINT  =1,2\r\n", "Point", "1,2"},
        {"spaces around the value", "[Card]\nPoint =   1, 2 \t\n", "Point", "1, 2"},
        {"the first section of a name", "[Card]\nTolerance=1\n[Card]\nPoint=3,4\nTolerance=2\n", "Point", "(none)"},
        {"the first key of a name", "[Card]\nPoint=1,2\nPoint=3,4\n", "Point", "1,2"},
        {"a bare key hides a later one", "[Card]\nPoint\nPoint=1,2\n", "Point", "(none)"},
        {"an empty value", "[Card]\nPoint=\n", "Point", ""},
        {"double quotes taken off, inner spaces kept", "[Card]\nPoint=\" 1,2 \"\n", "Point", " 1,2 "},
        {"single quotes taken off", "[Card]\nPoint='1,2'\n", "Point", "1,2"},
        {"a lone quote stays", "[Card]\nPoint=\"1,2\n", "Point", "\"1,2"},
        {"mixed quotes stay", "[Card]\nPoint=\"1,2'\n", "Point", "\"1,2'"},
        {"a value that is a quote", "[Card]\nPoint=\"\n", "Point", "\""},
        {"what follows the value is the value", "[Card]\nPoint=1,2 ; mine\n", "Point", "1,2 ; mine"},
        {"a comment is no key", "[Card]\n;Point=1,2\n", "Point", "(none)"},
        {"the header's last bracket ends its name", "[Card] ; cards\n[Card]]\nPoint=1,2\n", "Point", "(none)"},
        {"a header with no bracket is a key line", "[Card]\n[Keys\nPoint=1,2\n", "Point", "1,2"},
        {"lines split at carriage returns alone", "[Card]\rTolerance=4\rPoint=1,2", "Point", "1,2"},
        {"no final line end", "[Card]\r\nPoint=1,2", "Point", "1,2"},
        {"a key of another section", "[Keys]\nPoint=1,2\n", "Point", "(none)"},
        {"a key above every section", "Point=1,2\n[Card]\n", "Point", "(none)"},
        {"UTF-8's mark is no part of line 1", "\xEF\xBB\xBF[Card]\r\nPoint=1,2\r\n", "Point", "1,2"},
        {"UTF-8 around the key", "\xEF\xBB\xBF; \xE6\xA0\xA1\xE5\x87\x86\n[Card]\nPoint=1,2\n", "Point", "1,2"},
        {"UTF-16 little-endian", "\xFF\xFE" + Utf16("[Card]\r\nPoint=1,2\r\n", true), "Point", "1,2"},
        {"UTF-16 big-endian", "\xFE\xFF" + Utf16("[Card]\nPoint=1,2", false), "Point", "1,2"},
        {"UTF-16 without a mark", Utf16("[Card]\r\nPoint=1,2\r\n", true), "Point", "(none)"},
        {"binary junk", "[Card]\r\nPoint=1,2\r\n" + std::string("\0\x01", 2), "Point", "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SettingsText before = Text(c.file);
        EXPECT_EQ(Read(before, "Card", c.key), c.value);
        if (before.notText()) continue;
        // A save of another key leaves it reading as it did, and the next start reads what was saved.
        const SettingsText after = Text(before.WithKeys("Card", {{"WatchTimeout", "4"}}));
        EXPECT_EQ(Read(after, "Card", c.key), c.value) << "after a save";
        EXPECT_EQ(Read(after, "Card", "WatchTimeout"), "4");
    }
    EXPECT_EQ(Text(Utf16("[Card]", true)).notText(), NotText::Utf16WithoutMark);
    EXPECT_EQ(Text(std::string("[Card]\0\0\0", 9)).notText(), NotText::Binary);
    EXPECT_FALSE(Text("\xFF\xFE" + Utf16("[Card]", true)).notText());
}

TEST(SettingsGrammar, ACodePageFileGivesItsTextThroughTheConversion) {
    const SettingsText text("[Card]\r\nPoint=\xD0\xA3\r\n", [](std::string_view bytes) { return "<" + std::string(bytes) + ">"; });
    EXPECT_EQ(text.encoding(), SettingsEncoding::CodePage);
    EXPECT_EQ(Read(text, "Card", "Point"), "<\xD0\xA3>");
    const SettingsText utf16("\xFF\xFE" + std::string("[\0C\0]\0\r\0\n\0P\0=\0\x2C\x67\x3D\xD8\x00\xDE", 20), nullptr);
    EXPECT_EQ(Read(utf16, "C", "P"), "\xE6\x9C\xAC\xF0\x9F\x98\x80") << "a character and a surrogate pair";
}

TEST(SettingsGrammar, SetsTheKeysAndKeepsEverythingElse) {
    struct Case {
        const char* what;
        std::string before, after;
    };
    const Case cases[] = {
        {"no file", "", "[Card]\r\nPoint=593,653\r\nTolerance=9\r\n"},
        {"keys replaced in place, their spelling and the spaces around the value kept",
         "; mine\r\n[card]\r\n  point = 1,2  \r\nWatchTimeout=4\r\nTOLERANCE=0\t\r\n",
         "; mine\r\n[card]\r\n  point = 593,653  \r\nWatchTimeout=4\r\nTOLERANCE=9\t\r\n"},
        {"inside the quotes", "[Card]\nPoint = \"1,2\" \n", "[Card]\nPoint = \"593,653\" \nTolerance=9\n"},
        {"a missing key after the section's last key, before its blank lines and comments",
         "[Card]\r\nPoint=1,2\r\n\r\n; end\r\n[Keys]\r\nYellow=0x46\r\n",
         "[Card]\r\nPoint=593,653\r\nTolerance=9\r\n\r\n; end\r\n[Keys]\r\nYellow=0x46\r\n"},
        {"no section: it goes at the end, after a line end the last line lacked", "[Keys]\nYellow=0x46",
         "[Keys]\nYellow=0x46\n[Card]\nPoint=593,653\nTolerance=9\n"},
        {"a header with nothing after it", "[Card]", "[Card]\r\nPoint=593,653\r\nTolerance=9\r\n"},
        {"the section and the key that are read", "[Card]\nPoint=1,2\nPoint=3,4\n[Card]\nTolerance=5\n",
         "[Card]\nPoint=593,653\nPoint=3,4\nTolerance=9\n[Card]\nTolerance=5\n"},
        {"a bare key that hides a later one takes the value", "[Card]\nPoint  \nPoint=3,4\n",
         "[Card]\nPoint=593,653  \nPoint=3,4\nTolerance=9\n"},
        {"the same key in another section or in a comment is left alone",
         "[Keys]\nPoint=7\n[Card]\n;Tolerance=1\nTolerance2=1\n",
         "[Keys]\nPoint=7\n[Card]\n;Tolerance=1\nTolerance2=1\nPoint=593,653\nTolerance=9\n"},
        {"UTF-8's mark and [Card] on line 1", "\xEF\xBB\xBF[Card]\r\n; \xE6\xA0\xA1\xE5\x87\x86\r\nTolerance=0\r\n",
         "\xEF\xBB\xBF[Card]\r\n; \xE6\xA0\xA1\xE5\x87\x86\r\nTolerance=9\r\nPoint=593,653\r\n"},
        // Code page 936: a character's second byte may be '[' or ']' (0x5B, 0x5D), never '=' or a line end.
        {"code-page Chinese in names and comments", "[\xCA\x5D]\r\nPoint=1\r\n[Card]\r\n; \xD0\xA3\xD7\xBC\r\n",
         "[\xCA\x5D]\r\nPoint=1\r\n[Card]\r\nPoint=593,653\r\nTolerance=9\r\n; \xD0\xA3\xD7\xBC\r\n"},
        {"carriage returns alone", "[Card]\rPoint=1,2", "[Card]\rPoint=593,653\rTolerance=9\r"},
        {"junk after the lines, a key line to the reader", "[Card]\r\nPoint=1,2\r\n" + kJunk,
         "[Card]\r\nPoint=593,653\r\n" + kJunk + "Tolerance=9\r\n"},
        {"UTF-16 little-endian, its odd last byte kept", "\xFF\xFE" + Utf16("[Card]\r\nPoint=1,2\r\n", true) + "\x7F",
         "\xFF\xFE" + Utf16("[Card]\r\nPoint=593,653\r\nTolerance=9\r\n", true) + "\x7F"},
        {"UTF-16 big-endian", "\xFE\xFF" + Utf16("[Keys]\nBlue=3", false),
         "\xFE\xFF" + Utf16("[Keys]\nBlue=3\n[Card]\nPoint=593,653\nTolerance=9\n", false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string saved = Text(c.before).WithKeys("Card", kKeys);
        EXPECT_EQ(saved, c.after);
        // What was set is what the next start reads.
        EXPECT_EQ(Read(Text(saved), "Card", "Point"), "593,653");
        EXPECT_EQ(Read(Text(saved), "Card", "Tolerance"), "9");
    }
}

TEST(SettingsGrammar, ALargeFileKeepsItsSizeButForTheValues) {
    // A megabyte of what the player keeps after the lines: none of it read as lines of the section.
    const std::string junk(1 << 20, 'x');
    const std::string before = "[Card]\r\nPoint=1,2\r\nTolerance=0\r\n" + junk;
    EXPECT_EQ(Text(before).WithKeys("Card", kKeys), "[Card]\r\nPoint=593,653\r\nTolerance=9\r\n" + junk);
}

// Every key line of the sections asked for that reading passes by, and why.
TEST(SettingsGrammar, NamesTheKeyLinesNoReadingTakes) {
    const std::string file =
        "Point=1,1\r\n"        // 1: of no section
        "; mine\r\n"           // 2: a comment
        "[Card]\r\n"           // 3
        "Point=2,2\r\n"        // 4
        "point = 3,3\r\n"      // 5: repeated
        "Tolerance 8\r\n"      // 6: no '='
        "[Other]\r\n"          // 7
        "Point=4,4\r\n"        // 8
        "Point=5,5\r\n"        // 9: not a section asked for
        "[ card ]\r\n"         // 10: repeated
        "Red=1,2,3\r\n"        // 11
        "; old\r\n"            // 12: a comment
        "[Keys]\r\n"           // 13
        "Blue=0x4C\r\n"        // 14
        "BLUE=0x4D";           // 15
    std::string said;
    for (const UnusedKey& unused : Text(file).Unused({"Card", "Keys"})) {
        said += std::to_string(unused.line) + " [" + unused.section + "] " + unused.key + "=" + unused.value + " " +
                std::to_string(static_cast<int>(unused.why)) + " " + std::to_string(unused.readLine) + "\n";
    }
    using Why = UnusedKey::Why;
    auto row = [](int line, const char* section, const char* keyValue, Why why, int readLine) {
        return std::to_string(line) + " [" + section + "] " + keyValue + " " + std::to_string(static_cast<int>(why)) +
               " " + std::to_string(readLine) + "\n";
    };
    EXPECT_EQ(said, row(1, "", "Point=1,1", Why::NoSection, 0) + row(5, "Card", "point=3,3", Why::RepeatedKey, 4) +
                        row(6, "Card", "Tolerance 8=", Why::NoValue, 0) +
                        row(11, "card", "Red=1,2,3", Why::RepeatedSection, 3) +
                        row(15, "Keys", "BLUE=0x4D", Why::RepeatedKey, 14));
}
