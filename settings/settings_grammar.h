#pragma once
// Quorvel.ini's grammar, for reading it and for setting keys in it, in the file's own bytes. It reads
// as the system's profile reader (GetPrivateProfileString) does, but that a byte-order mark is no part
// of the first line:
// - a line ends at a carriage return, a line feed or both; spaces and tabs around it do not count;
// - "[name]" starts a section (name: up to the line's last ']', spaces around it left out); any other
//   line that is not blank is a key of the section above it: its name up to the first '=', its value
//   after it; a line with no '=' is a key with no value;
// - names are matched without regard to case; of a section or a key written twice the first is read,
//   and a key with no value hides a later one of its name;
// - a value's spaces around it do not count, and one matching pair of single or double quotes around
//   it is taken off.
// Setting a key changes its value alone: comments, blank lines, other sections and keys, line ends,
// the encoding and its byte-order mark, and the bytes around the value stay as they were.
// Portable: no Windows header.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// How the bytes are text: UTF-16 (little- or big-endian) or UTF-8 by a byte-order mark, else the
// system's code page (UTF-8 without a mark reads there too, the names and values being ASCII).
enum class SettingsEncoding { CodePage, Utf8, Utf16Little, Utf16Big };

// Why bytes are no text the grammar reads: a NUL in a file with no UTF-16 mark.
enum class NotText { Utf16WithoutMark, Binary };

// A key line that no reading takes, in a section the caller reads (or of no section).
struct UnusedKey {
    enum class Why {
        RepeatedKey,      // its name came earlier in the section; that one is read
        RepeatedSection,  // in a later section of the name; the first one is read
        NoSection,        // above the first section
        NoValue,          // no '=': it reads as no value
    };
    Why why;
    std::string section, key, value;  // UTF-8, as the file writes them; section empty for NoSection
    int line = 0;                     // from 1
    int readLine = 0;                 // RepeatedKey, RepeatedSection: the line of the one read
};

using KeyValues = std::vector<std::pair<std::string, std::string>>;

class SettingsText {
public:
    // file: the bytes as read, empty for a file not there. codePageToUtf8 turns a code-page file's
    // text into UTF-8 for the texts this gives (none: its bytes are given as they are).
    SettingsText(std::string_view file, std::function<std::string(std::string_view)> codePageToUtf8);

    SettingsEncoding encoding() const { return encoding_; }
    std::optional<NotText> notText() const { return notText_; }

    // The value as the next start reads it (UTF-8); none for a key not there or with no value, and
    // for bytes that are no text.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    // The key lines of these sections, and of no section, that reading passes by, in file order.
    // Lines that start with ';' or '#' are comments here, though the profile reader takes them for
    // keys no one asks for.
    std::vector<UnusedKey> Unused(const std::vector<std::string_view>& sections) const;
    // The bytes with each key of the section given its value: in the section read, a key's value
    // where it is read; a key not there after the section's last key, and a section not there at the
    // end. New lines end as the first line does ("\r\n" in a file with no line end yet). Only for
    // bytes that are text.
    std::string WithKeys(std::string_view section, const KeyValues& keys) const;

private:
    // A line in units: its text [start, end) and its line end up to next; a section's name or a
    // key's name and value, spaces around them left out.
    struct Line {
        enum class Kind { Blank, Section, Key };
        Kind kind = Kind::Blank;
        std::size_t start = 0, end = 0, next = 0;
        std::size_t nameStart = 0, nameEnd = 0;
        bool hasValue = false;
        std::size_t valueStart = 0, valueEnd = 0;
        int number = 0;
    };
    // Lines [first, last), the first its header but for the keys above every header.
    struct Section {
        bool headed = false;
        std::size_t first = 0, last = 0;
    };
    std::u16string_view Name(const Line& line) const;
    const Section* ReadSection(std::u16string_view name) const;
    const Line* ReadKey(const Section& section, std::u16string_view key) const;
    std::string Utf8(std::u16string_view units) const;

    std::string file_;
    std::function<std::string(std::string_view)> codePageToUtf8_;
    SettingsEncoding encoding_ = SettingsEncoding::CodePage;
    std::optional<NotText> notText_;
    std::size_t markSize_ = 0;
    std::u16string units_;  // bytes, or UTF-16 units in the file's byte order
    std::vector<Line> lines_;
    std::vector<Section> sections_;
};
