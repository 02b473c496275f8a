#pragma once
// Quorvel.ini's table of entries and how their values read into the settings in use
// (card/card_settings.h), apart from the file itself (card/settings_file.h).

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "card/card_settings.h"
#include "card/settings_grammar.h"
#include "framework/player_message.h"

// Quorvel.ini's entries, in file order, as reading, the settings message and the calibration's Save
// all take them: where each is, how its text is read into the settings and written from them, and
// what is allowed, in both languages (UTF-8).
inline constexpr char kCardSection[] = "Card";
inline constexpr char kKeysSection[] = "Keys";
// Why a value that reads cannot work, in both languages.
struct SettingRefusal {
    std::string chinese, english;
};
struct SettingEntry {
    const char* section;
    const char* key;
    // Puts the value the text gives into the settings; false when the text does not read, or reads
    // but cannot work (why says so then).
    bool (*read)(std::string_view text, CardSettings& settings, SettingRefusal& why);
    // The value as the file holds it; nullptr for an entry only the player writes.
    std::string (*write)(const CardSettings& settings);
    const char* allowedChinese;
    const char* allowedEnglish;
    // A [Keys] entry: the pick's key in the settings, and the card it picks for the player.
    std::uint8_t CardSettings::*pickKey = nullptr;
    const char* cardEnglish = nullptr;
    const char* cardChinese = nullptr;
};
const std::vector<SettingEntry>& SettingEntries();

// Reading Quorvel.ini's values, apart from the file itself.
// A value that cannot be read (its key keeps its default), a key line no reading takes, or a file
// that cannot be read (no section or key then). Texts are UTF-8.
struct SettingsProblem {
    std::string section, key, value;
    std::string allowedChinese, allowedEnglish;  // empty for a line no reading takes, and for the file
    // Why a value that reads cannot work, and what became of the key; empty when it does not read.
    std::string whyChinese, whyEnglish;
    int line = 0;             // from 1; 0: not said
    bool valueGiven = true;   // false for a key line with no '='
};

// The value of a key of a section, as the file has it; none when the key is not there.
using SettingLookup = std::function<std::optional<std::string>(std::string_view section, std::string_view key)>;
// The defaults, with every key that is there and can be read put in; the others go to problems.
CardSettings SettingsFrom(const SettingLookup& lookup, std::vector<SettingsProblem>& problems);
// The same from the file's text: its values, and every key line of the table's sections (or of no
// section) that reading passes by; the defaults, and why, for bytes that are no text.
CardSettings SettingsFromText(const SettingsText& text, std::vector<SettingsProblem>& problems);
// Why bytes are no text Quorvel reads.
SettingRefusal WhyNotText(NotText why);
// The file could not be read, for that reason: every setting keeps its default.
SettingsProblem FileProblem(const SettingRefusal& why);
// One message for all of them.
framework::PlayerMessage ProblemsMessage(const std::vector<SettingsProblem>& problems);

// The keys that pick a card, for the player: "3 for yellow, 2 for red and 0x4C for blue" and
// "3（黄牌）、2（红牌）、0x4C（蓝牌）"; a pick with no key is left out.
std::string PickKeysEnglish(const CardSettings& settings);
std::string PickKeysChinese(const CardSettings& settings);
