#include "card/settings.h"

#include <array>
#include <initializer_list>

namespace {

CardSettings active;

// Larger than any client a game runs at (8K is 7680 x 4320): beyond it a point is a typing slip.
constexpr std::int32_t kLargestX = 7679, kLargestY = 4319;
constexpr std::int32_t kLargestTolerance = 255;
constexpr std::int32_t kLongestTimeoutSeconds = 3600;

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

int DigitValue(char c, int base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A whole number from 0 to largest: decimal digits, or 0x and hex digits when hexAllowed.
std::optional<std::int32_t> WholeNumber(std::string_view text, std::int32_t largest, bool hexAllowed = false) {
    text = Trimmed(text);
    int base = 10;
    if (hexAllowed && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        const int digit = DigitValue(c, base);
        if (digit < 0) return std::nullopt;
        value = value * base + digit;
        if (value > largest) return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

// Exactly count whole numbers from 0 to largest, separated by commas.
template <std::size_t count>
std::optional<std::array<std::int32_t, count>> NumberList(std::string_view text, std::array<std::int32_t, count> largest) {
    std::array<std::int32_t, count> values{};
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t comma = text.find(',');
        const bool last = i + 1 == count;
        if (last != (comma == std::string_view::npos)) return std::nullopt;
        const auto value = WholeNumber(text.substr(0, comma), largest[i]);
        if (!value) return std::nullopt;
        values[i] = *value;
        if (!last) text.remove_prefix(comma + 1);
    }
    return values;
}

std::optional<CardColour> Colour(std::string_view text) {
    const auto channels = NumberList<3>(text, {255, 255, 255});
    if (!channels) return std::nullopt;
    return CardColour{static_cast<std::uint8_t>((*channels)[0]), static_cast<std::uint8_t>((*channels)[1]),
                      static_cast<std::uint8_t>((*channels)[2])};
}

std::optional<std::uint8_t> KeyCode(std::string_view text) {
    const auto code = WholeNumber(text, 254, true);
    // Quorvel presses W itself: a pick on W would start itself again with every press.
    if (!code || *code < 1 || *code == game_client::kCardCycleKey) return std::nullopt;
    return static_cast<std::uint8_t>(*code);
}

std::string Joined(std::initializer_list<int> values) {
    std::string text;
    for (int value : values) {
        if (!text.empty()) text += ',';
        text += std::to_string(value);
    }
    return text;
}

std::string ColourText(CardColour c) { return Joined({c.red, c.green, c.blue}); }

constexpr char kColourChinese[] = "R,G,B，每项为 0 到 255 的整数";
constexpr char kColourEnglish[] = "R,G,B, each a whole number from 0 to 255";
constexpr char kKeyChinese[] = "虚拟键码 1 到 254（十进制或 0x 开头的十六进制），不可为 W (0x57)";
constexpr char kKeyEnglish[] = "a virtual-key code from 1 to 254, decimal or 0x-hex, not W (0x57)";

// Reads what parse gives into the member.
template <auto member, auto parse>
bool ReadInto(std::string_view text, CardSettings& settings) {
    const auto value = parse(text);
    if (value) settings.*member = *value;
    return value.has_value();
}

bool ReadPoint(std::string_view text, CardSettings& settings) {
    const auto point = NumberList<2>(text, {kLargestX, kLargestY});
    if (!point) return false;
    settings.pointX = (*point)[0];
    settings.pointY = (*point)[1];
    return true;
}

std::optional<std::int32_t> Tolerance(std::string_view text) { return WholeNumber(text, kLargestTolerance); }
std::optional<std::int32_t> TimeoutSeconds(std::string_view text) { return WholeNumber(text, kLongestTimeoutSeconds); }

const std::vector<SettingEntry> kEntries = {
    {kCardSection, "Point", ReadPoint,
     [](const CardSettings& s) { return Joined({s.pointX, s.pointY}); },
     "X,Y，X 为 0 到 7679、Y 为 0 到 4319 的整数（游戏客户区内的像素）",
     "X,Y in client pixels of the game client, X from 0 to 7679 and Y from 0 to 4319"},
    {kCardSection, "Yellow", ReadInto<&CardSettings::yellow, Colour>,
     [](const CardSettings& s) { return ColourText(s.yellow); }, kColourChinese, kColourEnglish},
    {kCardSection, "Red", ReadInto<&CardSettings::red, Colour>, [](const CardSettings& s) { return ColourText(s.red); },
     kColourChinese, kColourEnglish},
    {kCardSection, "Tolerance", ReadInto<&CardSettings::tolerance, Tolerance>,
     [](const CardSettings& s) { return std::to_string(s.tolerance); }, "0 到 255 的整数（0 为精确匹配）",
     "a whole number from 0 (exact) to 255"},
    {kCardSection, "WatchTimeout", ReadInto<&CardSettings::watchTimeoutSeconds, TimeoutSeconds>, nullptr,
     "秒数，0（永不）到 3600 的整数", "seconds, a whole number from 0 (never) to 3600"},
    {kKeysSection, "Yellow", ReadInto<&CardSettings::yellowKey, KeyCode>, nullptr, kKeyChinese, kKeyEnglish},
    {kKeysSection, "Red", ReadInto<&CardSettings::redKey, KeyCode>, nullptr, kKeyChinese, kKeyEnglish},
    {kKeysSection, "Blue", ReadInto<&CardSettings::blueKey, KeyCode>, nullptr, kKeyChinese, kKeyEnglish},
};

}  // namespace

const CardSettings& ActiveSettings() { return active; }

void UseSettings(const CardSettings& settings) { active = settings; }

const std::vector<SettingEntry>& SettingEntries() { return kEntries; }

CardSettings SettingsFrom(const SettingLookup& lookup, std::vector<SettingsProblem>& problems) {
    CardSettings settings;
    // A key that is there and does not read is reported and keeps its default.
    for (const SettingEntry& entry : kEntries) {
        const auto text = lookup(entry.section, entry.key);
        if (text && !entry.read(*text, settings))
            problems.push_back({entry.section, entry.key, *text, entry.allowedChinese, entry.allowedEnglish});
    }
    return settings;
}

framework::PlayerMessage ProblemsMessage(const std::vector<SettingsProblem>& problems) {
    framework::PlayerMessage message;
    message.chineseWhat = "Quorvel.ini 中以下设置无法读取，已改用默认值：";
    message.englishWhat = "These settings of Quorvel.ini cannot be read and keep their defaults:";
    for (const SettingsProblem& problem : problems) {
        const std::string name = "[" + problem.section + "] " + problem.key + "=\"" + problem.value + "\"";
        message.chineseWhat += "\r\n" + name + "：应为 " + problem.allowedChinese + "。";
        message.englishWhat += "\r\n" + name + ": allowed is " + problem.allowedEnglish + ".";
    }
    return message;
}
