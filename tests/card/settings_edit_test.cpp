// Setting a section's keys in a settings file's bytes: what changes, and every byte that must not.
#include <gtest/gtest.h>

#include "card/settings_edit.h"

namespace {

const std::vector<std::pair<std::string, std::string>> kKeys{{"Point", "593,653"}, {"Tolerance", "9"}};
const std::string kJunk("\0\x01\xFF junk\r", 9);

// The same text as UTF-16 in the given byte order, each character widened (the texts here are ASCII
// but for the units named in them).
std::string Utf16(std::string_view ascii, bool little) {
    std::string bytes;
    for (char c : ascii) bytes += little ? std::string{c, '\0'} : std::string{'\0', c};
    return bytes;
}

}  // namespace

TEST(SettingsEdit, SetsTheKeysAndKeepsEverythingElse) {
    struct Case {
        const char* what;
        std::string before, after;
    };
    const Case cases[] = {
        {"no file", "", "[Card]\r\nPoint=593,653\r\nTolerance=9\r\n"},
        {"keys replaced in place, their spelling and spaces kept",
         "; mine\r\n[card]\r\n  point = 1,2\r\nWatchTimeout=4\r\nTOLERANCE=0\r\n",
         "; mine\r\n[card]\r\n  point = 593,653\r\nWatchTimeout=4\r\nTOLERANCE=9\r\n"},
        {"a missing key after the section's last key, before its blank lines",
         "[Card]\r\nPoint=1,2\r\n\r\n\r\n[Keys]\r\nYellow=0x46\r\n",
         "[Card]\r\nPoint=593,653\r\nTolerance=9\r\n\r\n\r\n[Keys]\r\nYellow=0x46\r\n"},
        {"no section: it goes at the end, after a line end the last line lacked",
         "[Keys]\nYellow=0x46", "[Keys]\nYellow=0x46\n[Card]\nPoint=593,653\nTolerance=9\n"},
        {"a header with nothing after it", "[Card]", "[Card]\r\nPoint=593,653\r\nTolerance=9\r\n"},
        {"only the first section of the name, and only its first line of a key",
         "[Card]\nPoint=1,2\nPoint=3,4\n[Card]\nTolerance=5\n",
         "[Card]\nPoint=593,653\nPoint=3,4\nTolerance=9\n[Card]\nTolerance=5\n"},
        {"the same key in another section or in a comment is left alone",
         "[Keys]\nPoint=7\n[Card]\n;Tolerance=1\nTolerance2=1\n",
         "[Keys]\nPoint=7\n[Card]\n;Tolerance=1\nTolerance2=1\nPoint=593,653\nTolerance=9\n"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF[Card]\r\n; \xE6\xA0\xA1\xE5\x87\x86\r\nTolerance=0\r\n",
         "\xEF\xBB\xBF[Card]\r\n; \xE6\xA0\xA1\xE5\x87\x86\r\nTolerance=9\r\nPoint=593,653\r\n"},
        // Code page 936: a character's second byte may be '[' or ']' (0x5B, 0x5D), never '=' or a line end.
        {"ANSI Chinese in names and comments", "[\xCA\x5D]\r\nPoint=1\r\n[Card]\r\n; \xD0\xA3\xD7\xBC\r\n",
         "[\xCA\x5D]\r\nPoint=1\r\n[Card]\r\nPoint=593,653\r\nTolerance=9\r\n; \xD0\xA3\xD7\xBC\r\n"},
        {"junk after the lines, NULs and all", "[Card]\r\nPoint=1,2\r\n" + kJunk,
         "[Card]\r\nPoint=593,653\r\nTolerance=9\r\n" + kJunk},
        {"UTF-16 little-endian", "\xFF\xFE" + Utf16("[Card]\r\nPoint=1,2\r\n", true) + "\x7F",
         "\xFF\xFE" + Utf16("[Card]\r\nPoint=593,653\r\nTolerance=9\r\n", true) + "\x7F"},
        {"UTF-16 big-endian", "\xFE\xFF" + Utf16("[Keys]\nBlue=3", false),
         "\xFE\xFF" + Utf16("[Keys]\nBlue=3\n[Card]\nPoint=593,653\nTolerance=9\n", false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WithSectionKeys(c.before, "Card", kKeys), c.after);
    }
}

TEST(SettingsEdit, ALargeFileKeepsItsSizeButForTheValues) {
    // A megabyte of what the player keeps after the lines: none of it read as lines of the section.
    const std::string junk(1 << 20, 'x');
    const std::string before = "[Card]\r\nPoint=1,2\r\nTolerance=0\r\n" + junk;
    EXPECT_EQ(WithSectionKeys(before, "Card", kKeys), "[Card]\r\nPoint=593,653\r\nTolerance=9\r\n" + junk);
}
