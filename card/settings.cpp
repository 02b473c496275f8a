#include "card/settings.h"

#include <array>
#include <initializer_list>

#include "card/calibration.h"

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

constexpr std::int32_t kLargestKey = 254;

// Why a key cannot pick a card; none when it can.
std::optional<SettingRefusal> WhyKeyCannotPick(std::uint8_t key) {
    if (key == game_client::kCardCycleKey)
        return SettingRefusal{"Quorvel 自己按 W，用 W 选牌会随每次按键再次开始", "Quorvel presses W itself, so a pick on W would start again with every press"};
    if (key == kTakePointKey)
        return SettingRefusal{"F8 是校准时取卡牌位置的键，选牌时会同时取点", "F8 takes the calibration's card point, so a pick on it would take the point too"};
    // Shift, Ctrl, Alt (either side) and the left Windows key: the hotkey poll fires a pick only while
    // none of them is held.
    const bool modifier = (key >= 0x10 && key <= 0x12) || (key >= 0xA0 && key <= 0xA5) || key == 0x5B;
    if (modifier)
        return SettingRefusal{"这是修饰键，而选牌只在没有按住修饰键时触发，所以永远不会触发",
                          "it is a modifier key, and a pick fires only while no modifier is held, so it would never fire"};
    return std::nullopt;
}

std::string HexKey(std::uint8_t key) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("0x") + kDigits[key >> 4] + kDigits[key & 0xF];
}

// Digits and letters as they are written on the key, the others by their code.
std::string KeyName(std::uint8_t key) {
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
    return HexKey(key);
}

struct PickKey {
    const char* english;  // its key in [Keys]
    const char* card;
    const char* chinese;
    std::uint8_t CardSettings::*key;
};
constexpr PickKey kPickKeys[] = {{"Yellow", "yellow", "黄牌", &CardSettings::yellowKey},
                                 {"Red", "red", "红牌", &CardSettings::redKey},
                                 {"Blue", "blue", "蓝牌", &CardSettings::blueKey}};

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
constexpr char kKeyChinese[] =
    "虚拟键码 1 到 254（十进制或 0x 开头的十六进制），不可为 W (0x57)、F8 (0x77)、修饰键（0x10-0x12、0xA0-0xA5、0x5B）"
    "或另一种牌的键";
constexpr char kKeyEnglish[] =
    "a virtual-key code from 1 to 254, decimal or 0x-hex, not W (0x57), F8 (0x77), a modifier key (0x10-0x12, "
    "0xA0-0xA5, 0x5B) or another pick's key";

// Of picks with one key, the first in the order yellow, red, blue keeps it: the hotkeys would give a
// shared key to one pick only, unsaid. A later one takes its default key, or none when an earlier
// pick has that too.
void GiveSharedKeysAway(CardSettings& settings, std::vector<SettingsProblem>& problems) {
    const CardSettings defaults;
    for (std::size_t later = 1; later < std::size(kPickKeys); ++later) {
        const PickKey& pick = kPickKeys[later];
        std::uint8_t& key = settings.*pick.key;
        const auto earlierHas = [&](std::uint8_t code) {
            for (std::size_t earlier = 0; earlier < later; ++earlier)
                if (settings.*kPickKeys[earlier].key == code) return &kPickKeys[earlier];
            return static_cast<const PickKey*>(nullptr);
        };
        const PickKey* keeper = key != 0 ? earlierHas(key) : nullptr;
        if (!keeper) continue;
        const std::uint8_t shared = key, fallback = defaults.*pick.key;
        const bool fallbackTaken = earlierHas(fallback) != nullptr;
        key = fallbackTaken ? 0 : fallback;
        std::string whyChinese = std::string("与 [Keys] ") + keeper->english + " 的键相同，" + keeper->chinese + "保留此键；";
        std::string whyEnglish = std::string("the same key as [Keys] ") + keeper->english + "'s, which keeps it; ";
        if (fallbackTaken) {
            whyChinese += std::string(pick.chinese) + "的默认键 " + HexKey(fallback) + " 也已被占用，" + pick.chinese + "没有键";
            whyEnglish += std::string(pick.english) + " has no key, since its default key " + HexKey(fallback) + " is taken too";
        } else {
            whyChinese += std::string(pick.chinese) + "改用默认键 " + HexKey(fallback);
            whyEnglish += std::string(pick.english) + " takes its default key " + HexKey(fallback);
        }
        problems.push_back({"Keys", pick.english, HexKey(shared), kKeyChinese, kKeyEnglish, whyChinese, whyEnglish});
    }
}

// "a, b and c" or "a、b、c".
std::string Listed(const std::vector<std::string>& items, const char* separator, const char* last) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += i + 1 == items.size() ? last : separator;
        text += items[i];
    }
    return text;
}

// Reads what parse gives into the member.
template <auto member, auto parse>
bool ReadInto(std::string_view text, CardSettings& settings, SettingRefusal&) {
    const auto value = parse(text);
    if (value) settings.*member = *value;
    return value.has_value();
}

bool ReadPoint(std::string_view text, CardSettings& settings, SettingRefusal&) {
    const auto point = NumberList<2>(text, {kLargestX, kLargestY});
    if (!point) return false;
    settings.pointX = (*point)[0];
    settings.pointY = (*point)[1];
    return true;
}

// A key that reads and can pick a card; one that reads but cannot says why.
template <std::uint8_t CardSettings::*member>
bool ReadPickKey(std::string_view text, CardSettings& settings, SettingRefusal& why) {
    const auto code = WholeNumber(text, kLargestKey, true);
    if (!code || *code < 1) return false;
    if (const auto refusal = WhyKeyCannotPick(static_cast<std::uint8_t>(*code))) {
        why = *refusal;
        return false;
    }
    settings.*member = static_cast<std::uint8_t>(*code);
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
     "秒数，0 到 3600 的整数（0 表示不限时：一直观察，直到要的牌出现或这一轮切牌结束）",
     "seconds, a whole number from 0 to 3600 (0: no time limit; the watch runs until its card shows or its "
     "cycle ends)"},
    {kKeysSection, "Yellow", ReadPickKey<&CardSettings::yellowKey>, nullptr, kKeyChinese, kKeyEnglish},
    {kKeysSection, "Red", ReadPickKey<&CardSettings::redKey>, nullptr, kKeyChinese, kKeyEnglish},
    {kKeysSection, "Blue", ReadPickKey<&CardSettings::blueKey>, nullptr, kKeyChinese, kKeyEnglish},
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
        SettingRefusal why;
        if (text && !entry.read(*text, settings, why))
            problems.push_back({entry.section, entry.key, *text, entry.allowedChinese, entry.allowedEnglish, why.chinese,
                                why.english});
    }
    GiveSharedKeysAway(settings, problems);
    return settings;
}

framework::PlayerMessage ProblemsMessage(const std::vector<SettingsProblem>& problems) {
    framework::PlayerMessage message;
    message.chineseWhat = "Quorvel.ini 中以下设置无法读取或无法使用，除另有说明外已改用默认值：";
    message.englishWhat =
        "These settings of Quorvel.ini cannot be read or cannot work, and keep their defaults unless said otherwise:";
    for (const SettingsProblem& problem : problems) {
        const std::string name = "[" + problem.section + "] " + problem.key + "=\"" + problem.value + "\"";
        const std::string whyChinese = problem.whyChinese.empty() ? "" : problem.whyChinese + "；";
        const std::string whyEnglish = problem.whyEnglish.empty() ? "" : problem.whyEnglish + "; ";
        message.chineseWhat += "\r\n" + name + "：" + whyChinese + "应为 " + problem.allowedChinese + "。";
        message.englishWhat += "\r\n" + name + ": " + whyEnglish + "allowed is " + problem.allowedEnglish + ".";
    }
    return message;
}

std::string PickKeysEnglish(const CardSettings& settings) {
    std::vector<std::string> keys;
    for (const PickKey& pick : kPickKeys) {
        const std::uint8_t key = settings.*pick.key;
        if (key != 0) keys.push_back(KeyName(key) + " for " + pick.card);
    }
    return Listed(keys, ", ", " and ");
}

std::string PickKeysChinese(const CardSettings& settings) {
    std::vector<std::string> keys;
    for (const PickKey& pick : kPickKeys) {
        const std::uint8_t key = settings.*pick.key;
        if (key != 0) keys.push_back(KeyName(key) + "（" + pick.chinese + "）");
    }
    return Listed(keys, "、", "、");
}
