/*
 * Reads the card settings out of the text of Quorvel.ini and words whatever could not be used, in
 * Chinese and English. A table of entries drives it: each entry's text is looked up, its own
 * reader checks it and writes it into CardSettings, and a refused text leaves the default and adds
 * a SettingsProblem. The order of the table matters, since the tolerance is checked against the
 * colours read before it. Pick keys that clash are settled once the whole table is read, then the
 * file's unused lines are reported, and ProblemsMessage joins the list into one message.
 */
#include "card/settings.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "card/owned_keys.h"

namespace {

// Larger than any client a game runs at (8K is 7680 x 4320): beyond it a point is a typing slip.
constexpr std::int32_t kLargestX = 7679, kLargestY = 4319;
constexpr std::int32_t kLargestTolerance = 255;
constexpr std::int32_t kLongestTimeoutSeconds = 3600;

// Strips spaces and tabs only; any other character stays and makes a number fail to read. The
// result is a view into the caller's text, so that text must outlive it.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Gives -1 for whatever is no digit of the base, signs included, so WholeNumber refuses both +5
// and -1.
int DigitValue(char c, int base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A whole number from 0 to largest: decimal digits, or 0x and hex digits when hexAllowed.
std::optional<std::int32_t> WholeNumber(std::string_view text, std::int32_t largest, bool hexAllowed = false) {
    // Trimming here, for each number, is what lets a list have spaces around its commas, as in
    // 255, 243, 49.
    text = Trimmed(text);
    int base = 10;
    // More than two characters are required, so a bare 0x stays decimal and is refused at its x.
    if (hexAllowed && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Without this, a blank value or the gap in 1,,3 would read as 0.
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        const int digit = DigitValue(c, base);
        if (digit < 0) return std::nullopt;
        value = value * base + digit;
        // Checked after each digit, so the value cannot overflow however many digits follow: with
        // a largest of 255, 2550 is refused at its fourth digit, when 255 becomes 2550.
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
        // Each item but the last must have a comma after it, and the last must have none. As a
        // colour, 1,2 fails at its second item, which lacks the comma, and 1,2,3,4 at its third,
        // which still has one.
        if (last != (comma == std::string_view::npos)) return std::nullopt;
        // For the last item comma is npos, and substr then takes the rest of the text.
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
    // The bound of 255 on each channel is what lets these casts keep the value.
    return CardColour{static_cast<std::uint8_t>((*channels)[0]), static_cast<std::uint8_t>((*channels)[1]),
                      static_cast<std::uint8_t>((*channels)[2])};
}

constexpr std::int32_t kLargestKey = 254;

// Why a key cannot pick a card; none when it can.
std::optional<SettingRefusal> WhyKeyCannotPick(std::uint8_t key) {
    // Looks at one key alone. A key shared by two picks is left to GiveSharedKeysAway, which needs
    // all the picks read first.
    if (key == game_client::kCardCycleKey)
        return SettingRefusal{"Quorvel 自己按 W，用 W 选牌会随每次按键再次开始", "Quorvel presses W itself, so a pick on W would start again with every press"};
    if (key == kTakePointKey)
        return SettingRefusal{"F8 是校准时取卡牌位置的键，选牌时会同时取点", "F8 takes the calibration's card point, so a pick on it would take the point too"};
    if (IsModifierKey(key))
        return SettingRefusal{"这是修饰键，而选牌只在没有按住修饰键时触发，所以永远不会触发",
                          "it is a modifier key, and a pick fires only while no modifier is held, so it would never fire"};
    return std::nullopt;
}

std::string HexKey(std::uint8_t key) {
    // Two digits in each case, the high four bits first, so 9 becomes 0x09.
    constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("0x") + kDigits[key >> 4] + kDigits[key & 0xF];
}

// Digits and letters as they are written on the key, the others by their code.
std::string KeyName(std::uint8_t key) {
    // The virtual-key codes of digits and letters equal their ASCII codes, so the code is itself
    // the character: 0x51 is Q.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
    return HexKey(key);
}


std::string ColourText(CardColour c) { return NumberListText({c.red, c.green, c.blue}); }

constexpr char kColourChinese[] = "R,G,B，每项为 0 到 255 的整数";
constexpr char kColourEnglish[] = "R,G,B, each a whole number from 0 to 255";
// Spells out what ReadPickKey, WhyKeyCannotPick and GiveSharedKeysAway enforce. Nothing ties the
// wording to those checks, so a change to one needs the other.
constexpr char kKeyChinese[] =
    "虚拟键码 1 到 254（十进制或 0x 开头的十六进制），不可为 W (0x57)、F8 (0x77)、修饰键（0x10-0x12、0xA0-0xA5、0x5B）"
    "或另一种牌的键";
constexpr char kKeyEnglish[] =
    "a virtual-key code from 1 to 254, decimal or 0x-hex, not W (0x57), F8 (0x77), a modifier key (0x10-0x12, "
    "0xA0-0xA5, 0x5B) or another pick's key";

// The [Keys] entries, in the order yellow, red, blue.
std::vector<const SettingEntry*> PickEntries();

// Of picks with one key, the first in the order yellow, red, blue keeps it: the hotkeys would give a
// shared key to one pick only, unsaid. A later one takes its default key, or none when an earlier
// pick has that too.
void GiveSharedKeysAway(CardSettings& settings, std::vector<SettingsProblem>& problems) {
    const CardSettings defaults;
    const std::vector<const SettingEntry*> picks = PickEntries();
    // The picks are settled in order, each against those before it, which no longer change. If
    // yellow and red share a key and red moves to its free default, a blue already on that default
    // is found to clash in its own turn.
    for (std::size_t later = 1; later < picks.size(); ++later) {
        const SettingEntry& pick = *picks[later];
        // A reference into settings: the change below is seen by earlierHas when later picks are
        // checked.
        std::uint8_t& key = settings.*pick.pickKey;
        const auto earlierHas = [&](std::uint8_t code) {
            for (std::size_t earlier = 0; earlier < later; ++earlier)
                if (settings.*picks[earlier]->pickKey == code) return picks[earlier];
            // The cast gives both returns the same type, which a lambda with a deduced return type
            // requires.
            return static_cast<const SettingEntry*>(nullptr);
        };
        // 0 stands for no key, so two picks without a key do not clash.
        const SettingEntry* keeper = key != 0 ? earlierHas(key) : nullptr;
        if (!keeper) continue;
        // Copied before key is overwritten, because the report names the code that was shared.
        const std::uint8_t shared = key, fallback = defaults.*pick.pickKey;
        // This also covers a clash on the pick's own default: if yellow is set to red's default
        // key and red is not set, red's fallback is the very key yellow keeps, so red ends with
        // none.
        const bool fallbackTaken = earlierHas(fallback) != nullptr;
        key = fallbackTaken ? 0 : fallback;
        const std::string keeperName = std::string("[") + keeper->section + "] " + keeper->key;
        std::string whyChinese = "与 " + keeperName + " 的键相同，" + keeper->cardChinese + "保留此键；";
        std::string whyEnglish = "the same key as " + keeperName + "'s, which keeps it; ";
        if (fallbackTaken) {
            whyChinese += std::string(pick.cardChinese) + "的默认键 " + HexKey(fallback) + " 也已被占用，" + pick.cardChinese + "没有键";
            whyEnglish += std::string(pick.key) + " has no key, since its default key " + HexKey(fallback) + " is taken too";
        } else {
            whyChinese += std::string(pick.cardChinese) + "改用默认键 " + HexKey(fallback);
            whyEnglish += std::string(pick.key) + " takes its default key " + HexKey(fallback);
        }
        problems.push_back({pick.section, pick.key, HexKey(shared), pick.allowedChinese, pick.allowedEnglish, whyChinese, whyEnglish});
    }
}

// "a, b and c" or "a、b、c".
std::string Listed(const std::vector<std::string>& items, const char* separator, const char* last) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Only the final item gets last in front of it: one item stands alone, two give "a and b",
        // and an empty list gives an empty text.
        if (i > 0) text += i + 1 == items.size() ? last : separator;
        text += items[i];
    }
    return text;
}

// Reads what parse gives into the member.
template <auto member, auto parse>
bool ReadInto(std::string_view text, CardSettings& settings, SettingRefusal&) {
    // parse returns an optional. On none the member is untouched, which is how a refused value
    // keeps its default. The refusal is left empty, so the report gives only the allowed form.
    const auto value = parse(text);
    if (value) settings.*member = *value;
    return value.has_value();
}

bool ReadPoint(std::string_view text, CardSettings& settings, SettingRefusal&) {
    // The limits are fixed ones, as the game's client size is not known when the settings are
    // read; whether the point lies in the actual client is judged later, for each window.
    const auto point = NumberList<2>(text, {kLargestX, kLargestY});
    if (!point) return false;
    settings.point = game_client::ClientPoint{(*point)[0], (*point)[1]};
    return true;
}

// A key that reads and can pick a card; one that reads but cannot says why.
template <std::uint8_t CardSettings::*member>
bool ReadPickKey(std::string_view text, CardSettings& settings, SettingRefusal& why) {
    const auto code = WholeNumber(text, kLargestKey, true);
    // WholeNumber accepts 0, but in a pick key 0 means no key, so it is refused here. No reason is
    // given, and the report falls back on the allowed range.
    if (!code || *code < 1) return false;
    if (const auto refusal = WhyKeyCannotPick(static_cast<std::uint8_t>(*code))) {
        why = *refusal;
        return false;
    }
    settings.*member = static_cast<std::uint8_t>(*code);
    return true;
}

std::optional<LockMode> Lock(std::string_view text) {
    // The comparison is exact after trimming, so Sight with a capital is refused.
    text = Trimmed(text);
    if (text == "sight") return LockMode::Sight;
    if (text == "clock") return LockMode::Clock;
    return std::nullopt;
}

template <std::uint8_t CardSettings::*member>
SettingEntry PickKeyEntry(const char* key, const char* cardEnglish, const char* cardChinese) {
    // The member is passed twice: to the reader, which writes the key, and as pickKey, which makes
    // PickEntries count the entry as a pick and lets the others reach its key.
    return {kKeysSection, key, ReadPickKey<member>, nullptr, kKeyChinese, kKeyEnglish, member, cardEnglish, cardChinese};
}

// The largest tolerance that keeps the cards apart: from half the largest channel difference between
// the yellow and the red card on, one colour lies within the tolerance of both, and a pick would take
// the one for the other.
std::int32_t LargestTolerance(CardColour yellow, CardColour red) {
    const auto apart = [](std::uint8_t a, std::uint8_t b) { return a > b ? a - b : b - a; };
    // The channel that differs most sets the bound, since one channel out of tolerance is enough
    // to tell two colours apart. For 255,243,49 and 255,48,86 the differences are 0, 195 and 37,
    // so 195 counts.
    const std::int32_t difference = std::max({apart(yellow.red, red.red), apart(yellow.green, red.green), apart(yellow.blue, red.blue)});
    // Rounds down to stay below half: 195 gives 97. At 98 a green of 146 would be within reach of
    // both 243 and 48; at 97 it is not, being 98 away from 48. Equal colours give (0 - 1) / 2,
    // which integer division makes 0.
    return std::min(kLargestTolerance, (difference - 1) / 2);
}

// Read after Yellow and Red, which it is bound to.
bool ReadTolerance(std::string_view text, CardSettings& settings, SettingRefusal& why) {
    const auto tolerance = WholeNumber(text, kLargestTolerance);
    if (!tolerance) return false;
    // The bound moves with the two colours in settings at this moment, so the refusal has to name
    // it: the player cannot read it off the fixed text of allowed values.
    const std::int32_t largest = LargestTolerance(settings.yellow, settings.red);
    if (*tolerance > largest) {
        const std::string bound = std::to_string(largest);
        why = {"容差达到黄牌与红牌颜色最大通道差的一半，一种颜色会同时算作两张牌，选牌会把一张当成另一张（这两种颜色下最大为 " + bound + "）",
               "at half the largest channel difference between the yellow and the red colour or more, one colour "
               "passes for both cards, and a pick takes the one for the other (at most " + bound + " for these colours)"};
        return false;
    }
    settings.tolerance = *tolerance;
    return true;
}

// Binds the upper limit, since ReadInto calls its parse with the text alone.
std::optional<std::int32_t> TimeoutSeconds(std::string_view text) { return WholeNumber(text, kLongestTimeoutSeconds); }

// Entries are read and reported in this order. Yellow and Red must stand before Tolerance, whose
// reader uses both colours, and the order of the pick keys decides which pick keeps a shared key.
// The names Yellow and Red occur twice, so an entry is identified by section and key together.
const std::vector<SettingEntry> kEntries = {
    {kCardSection, "Point", ReadPoint,
     // Only a calibration writes it, and it always has its point.
     [](const CardSettings& s) { return s.point ? NumberListText({s.point->x, s.point->y}) : std::string(); },
     "X,Y，X 为 0 到 7679、Y 为 0 到 4319 的整数（游戏客户区内的像素）",
     "X,Y in client pixels of the game client, X from 0 to 7679 and Y from 0 to 4319"},
    {kCardSection, "Yellow", ReadInto<&CardSettings::yellow, Colour>,
     [](const CardSettings& s) { return ColourText(s.yellow); }, kColourChinese, kColourEnglish},
    {kCardSection, "Red", ReadInto<&CardSettings::red, Colour>, [](const CardSettings& s) { return ColourText(s.red); },
     kColourChinese, kColourEnglish},
    {kCardSection, "Tolerance", ReadTolerance, [](const CardSettings& s) { return std::to_string(s.tolerance); },
     "0 到 255 的整数（0 为精确匹配），且小于 Yellow 与 Red 最大通道差的一半",
     "a whole number from 0 (exact) to 255, below half the largest channel difference between Yellow and Red"},
    {kCardSection, "WatchTimeout", ReadInto<&CardSettings::watchTimeoutSeconds, TimeoutSeconds>, nullptr,
     "秒数，0 到 3600 的整数（0 表示不限时：一直观察，直到要的牌出现或这一轮切牌结束）",
     "seconds, a whole number from 0 to 3600 (0: no time limit; the watch runs until its card shows or its "
     "cycle ends)"},
    {kCardSection, "Lock", ReadInto<&CardSettings::lock, Lock>, nullptr,
     "sight（看到牌就锁，默认）或 clock（按切牌的时间锁：往返延迟约 250 毫秒以上，或锁到的总是所选之后的那张牌时选用）",
     "sight (lock when the card is seen, the default) or clock (lock by the cycle's clock: choose it for a round "
     "trip above about 250 ms, or when picks lock the card after the one asked for)"},
    PickKeyEntry<&CardSettings::yellowKey>("Yellow", "yellow", "黄牌"),
    PickKeyEntry<&CardSettings::redKey>("Red", "red", "红牌"),
    PickKeyEntry<&CardSettings::blueKey>("Blue", "blue", "蓝牌"),
};

std::vector<const SettingEntry*> PickEntries() {
    // The pointers refer to the table's own elements, which stay in place because kEntries is
    // const.
    std::vector<const SettingEntry*> picks;
    for (const SettingEntry& entry : kEntries)
        if (entry.pickKey) picks.push_back(&entry);
    return picks;
}

}  // namespace

const std::vector<SettingEntry>& SettingEntries() { return kEntries; }

CardSettings SettingsFrom(const SettingLookup& lookup, std::vector<SettingsProblem>& problems) {
    CardSettings settings;
    // A key that is there and does not read is reported and keeps its default.
    for (const SettingEntry& entry : kEntries) {
        // None means that the key is absent, which is no problem: the default stays and nothing is
        // reported.
        const auto text = lookup(entry.section, entry.key);
        // A fresh refusal for each entry, so that one entry's reason cannot turn up in the report
        // of the next.
        SettingRefusal why;
        if (text && !entry.read(*text, settings, why))
            problems.push_back({entry.section, entry.key, *text, entry.allowedChinese, entry.allowedEnglish, why.chinese,
                                why.english});
    }
    // Must wait until the loop is done: a pick whose key was refused is back on its default, and
    // that default can clash with a key another pick was given.
    GiveSharedKeysAway(settings, problems);
    return settings;
}

SettingRefusal WhyNotText(NotText why) {
    // Whatever is not this case gets the NUL wording below, so a further NotText value would need
    // a branch of its own.
    if (why == NotText::Utf16WithoutMark)
        return {"它似乎是没有字节顺序标记的 UTF-16", "it seems to be UTF-16 without a byte-order mark"};
    return {"它含有不是文本的字节（NUL）", "it holds bytes that are no text (NUL)"};
}

SettingsProblem FileProblem(const SettingRefusal& why) {
    // Section and key stay empty on purpose: ProblemsMessage takes an empty key for a problem of
    // the whole file.
    SettingsProblem problem;
    problem.whyChinese = "无法读取 Quorvel.ini：" + why.chinese + "；所有设置使用默认值";
    problem.whyEnglish = "Quorvel.ini cannot be read: " + why.english + "; every setting keeps its default";
    return problem;
}

CardSettings SettingsFromText(const SettingsText& text, std::vector<SettingsProblem>& problems) {
    if (const auto why = text.notText()) {
        SettingRefusal refusal = WhyNotText(*why);
        if (*why == NotText::Utf16WithoutMark) {
            // The reason ends up in the middle of FileProblem's sentence, so the advice is joined
            // to it with a colon and carries no full stop.
            refusal.chinese += "：请把它另存为 UTF-8 或带标记的 UTF-16";
            refusal.english += ": save it as UTF-8, or as UTF-16 with its mark";
        }
        problems.push_back(FileProblem(refusal));
        // Returns before any lookup, so this one problem stands for the file and no entry adds its
        // own.
        return CardSettings{};
    }
    const CardSettings settings = SettingsFrom(
        [&text](std::string_view section, std::string_view key) { return text.Value(section, key); }, problems);
    std::vector<std::string_view> sections;
    for (const SettingEntry& entry : kEntries) {
        // Many entries share a section, so each name is added only the first time it comes up.
        if (std::find(sections.begin(), sections.end(), entry.section) == sections.end()) sections.push_back(entry.section);
    }
    for (const UnusedKey& unused : text.Unused(sections)) {
        // The allowed texts are empty because no other value would make this line count;
        // ProblemsMessage then ends the item after the reason. The last field is false for a line
        // without '=', which has no value to show.
        SettingsProblem problem{unused.section, unused.key, unused.value, "", "", "", "", unused.line, unused.why != UnusedKey::Why::NoValue};
        const std::string read = std::to_string(unused.readLine);
        switch (unused.why) {
        case UnusedKey::Why::RepeatedKey:
            problem.whyChinese = "未使用：第 " + read + " 行已有同名的键，读取的是那一行";
            problem.whyEnglish = "not used: the same key comes earlier in the section, on line " + read + ", and that one is read";
            break;
        case UnusedKey::Why::RepeatedSection:
            problem.whyChinese = "未使用：它在第二个 [" + unused.section + "] 节里，只有第 " + read + " 行开始的那一节会被读取";
            problem.whyEnglish = "not used: it is in a second [" + unused.section + "] section, and only the one on line " + read + " is read";
            break;
        case UnusedKey::Why::NoSection:
            problem.whyChinese = "未使用：它在第一个节之前，不属于任何节";
            problem.whyEnglish = "not used: it is above the first section, in none";
            break;
        case UnusedKey::Why::NoValue:
            problem.whyChinese = "未使用：这一行没有“=”，不给出任何值";
            problem.whyEnglish = "not used: the line has no '=', so it gives no value";
            break;
        }
        problems.push_back(problem);
    }
    return settings;
}

framework::PlayerMessage ProblemsMessage(const std::vector<SettingsProblem>& problems) {
    framework::PlayerMessage message;
    message.chineseWhat = "Quorvel.ini 中以下设置无法读取或无法使用，除另有说明外已改用默认值：";
    message.englishWhat =
        "These settings of Quorvel.ini cannot be read or cannot work, and keep their defaults unless said otherwise:";
    for (const SettingsProblem& problem : problems) {
        if (problem.key.empty()) {
            // The file's own: every setting keeps its default.
            message.chineseWhat += "\r\n" + problem.whyChinese + "。";
            message.englishWhat += "\r\n" + problem.whyEnglish + ".";
            continue;
        }
        // A key above the first section has no section name, so it is shown without brackets.
        std::string name = problem.section.empty() ? problem.key : "[" + problem.section + "] " + problem.key;
        if (problem.valueGiven) name += "=\"" + problem.value + "\"";
        const std::string lineChinese = problem.line > 0 ? "（第 " + std::to_string(problem.line) + " 行）" : "";
        const std::string lineEnglish = problem.line > 0 ? " (line " + std::to_string(problem.line) + ")" : "";
        if (problem.allowedEnglish.empty()) {
            message.chineseWhat += "\r\n" + name + lineChinese + "：" + problem.whyChinese + "。";
            message.englishWhat += "\r\n" + name + lineEnglish + ": " + problem.whyEnglish + ".";
            continue;
        }
        // A reason, when there is one, goes before the allowed values with a semicolon between. A
        // text that simply did not read has none, and its item goes straight to what is allowed.
        const std::string whyChinese = problem.whyChinese.empty() ? "" : problem.whyChinese + "；";
        const std::string whyEnglish = problem.whyEnglish.empty() ? "" : problem.whyEnglish + "; ";
        message.chineseWhat += "\r\n" + name + lineChinese + "：" + whyChinese + "应为 " + problem.allowedChinese + "。";
        message.englishWhat += "\r\n" + name + lineEnglish + ": " + whyEnglish + "allowed is " + problem.allowedEnglish + ".";
    }
    return message;
}

// Meant for settings whose shared keys are already settled. A pick without a key is left out: with
// yellow on Q, blue on E and red on none, the text is "Q for yellow and E for blue". With no keys
// at all it is empty.
std::string PickKeysEnglish(const CardSettings& settings) {
    std::vector<std::string> keys;
    for (const SettingEntry* pick : PickEntries()) {
        const std::uint8_t key = settings.*pick->pickKey;
        if (key != 0) keys.push_back(KeyName(key) + " for " + pick->cardEnglish);
    }
    return Listed(keys, ", ", " and ");
}

std::string PickKeysChinese(const CardSettings& settings) {
    std::vector<std::string> keys;
    for (const SettingEntry* pick : PickEntries()) {
        const std::uint8_t key = settings.*pick->pickKey;
        if (key != 0) keys.push_back(KeyName(key) + "（" + pick->cardChinese + "）");
    }
    // Chinese uses the same mark before the last item as between the others, so both arguments are
    // alike.
    return Listed(keys, "、", "、");
}
