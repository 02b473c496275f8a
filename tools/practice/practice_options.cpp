/*
 * Reads the practice client's command line into options, writes a look back as such a command
 * line, and builds the help text. ParseOptions goes from left to right and stops at the first bad
 * argument with an error text, so a caller must test error before it uses the options. The card
 * point and the server's tick have defaults that depend on other options, so they are settled
 * after the last argument. LookArguments writes the forms that ParseOptions reads, and UsageText
 * takes its limits and defaults from the same constants and default look.
 */
#include "tools/practice/practice_options.h"

#include <optional>
#include <string_view>

namespace practice {
namespace {

// Digits only: no sign, no spaces, nothing after the number; none above largest.
std::optional<int> WholeNumber(std::string_view text, int largest) {
    // Without this an empty text would skip the loop and read as 0. ParseOptions counts on it: an
    // option at the end of the line has an empty value, which must be refused.
    if (text.empty()) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Tested after each digit, so value never passes ten times largest plus 9 and a long row
        // of digits cannot overflow. Leading zeros are accepted: "007" is 7.
        if (value > largest) return std::nullopt;
    }
    return static_cast<int>(value);
}

// Exactly count whole numbers, each up to largest, between separators.
std::optional<std::vector<int>> NumberList(std::string_view text, char separator, std::size_t count, int largest) {
    std::vector<int> values;
    for (;;) {
        const std::size_t end = text.find(separator);
        const auto value = WholeNumber(text.substr(0, end), largest);
        // An empty piece is refused by WholeNumber, so "1,,2" and "1,2," both fail here: after the
        // last comma the loop runs once more on an empty text.
        if (!value) return std::nullopt;
        values.push_back(*value);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    if (values.size() != count) return std::nullopt;
    return values;
}

std::optional<std::array<std::uint32_t, kCardCount>> Colours(std::string_view text) {
    std::array<std::uint32_t, kCardCount> colours{};
    for (int card = 0; card < kCardCount; ++card) {
        const std::size_t end = text.find('/');
        // The slash must be there after each card but the last, and must not be there after the
        // last. Two cards fail at the second, four at the third.
        if ((end == std::string_view::npos) != (card + 1 == kCardCount)) return std::nullopt;
        const auto channels = NumberList(text.substr(0, end), ',', 3, 255);
        if (!channels) return std::nullopt;
        // Packed as a COLORREF is, red in the low byte: 255,128,0 becomes 0x0080FF. LookArguments
        // unpacks in the same order.
        colours[card] = static_cast<std::uint32_t>((*channels)[0]) | static_cast<std::uint32_t>((*channels)[1]) << 8 |
                        static_cast<std::uint32_t>((*channels)[2]) << 16;
        if (end != std::string_view::npos) text.remove_prefix(end + 1);
    }
    return colours;
}

std::string Range(int low, int high) { return std::to_string(low) + " to " + std::to_string(high); }
std::string RangeZh(int low, int high) { return std::to_string(low) + " 到 " + std::to_string(high); }

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    PracticeLook& look = parsed.options.look;
    // Whether --point came, since its default can be worked out only when the client size is
    // final.
    bool pointGiven = false;
    // Kept apart from the look so that --tick-ms 0 differs from no --tick-ms at all.
    std::optional<int> tickMs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        const std::string value = hasValue ? args[i + 1] : std::string();
        // The error for an option whose value is missing or does not read.
        const auto refuse = [&](const std::string& needs) {
            // Names the option and what it needs, then the refused value if there was one. The
            // result goes back as a copy that still holds the options read before the error.
            parsed.error = arg + " needs " + needs + (hasValue ? ", not \"" + value + "\"." : ".");
            return parsed;
        };
        if (arg == "--help" || arg == "-h" || arg == "/?") {
            parsed.options.helpAsked = true;
            // Help takes no value, so this skips the extra step at the loop's end. Reading goes
            // on, and a bad argument after --help is still an error.
            continue;
        }
        if (arg == "--cycle-ms") {
            const auto ms = WholeNumber(value, kMaxCycleMs);
            // WholeNumber checks only the upper limit, so the lower one is tested here.
            if (!hasValue || !ms || *ms < kMinCycleMs)
                return refuse("a whole number of milliseconds from " + Range(kMinCycleMs, kMaxCycleMs));
            parsed.options.cycleMs = *ms;
        } else if (arg == "--log") {
            if (!hasValue || value.empty()) {
                parsed.error = "--log needs the name of a file.";
                return parsed;
            }
            parsed.options.logPath = value;
        } else if (arg == "--client") {
            const std::size_t x = value.find('x');
            const auto width = WholeNumber(std::string_view(value).substr(0, x), kMaxClientWidth);
            // The test for a missing x is needed because npos + 1 wraps to 0: "800" would
            // otherwise be read whole as the width and again as the height.
            const auto height =
                x == std::string::npos ? std::nullopt : WholeNumber(std::string_view(value).substr(x + 1), kMaxClientHeight);
            if (!width || !height || *width < kMinClientSide || *height < kMinClientSide)
                return refuse("the client area's size WxH, width " + Range(kMinClientSide, kMaxClientWidth) +
                              " and height " + Range(kMinClientSide, kMaxClientHeight));
            look.clientWidth = *width;
            look.clientHeight = *height;
        } else if (arg == "--point") {
            // Only a coarse limit, used for both coordinates. The true bounds are tested after the
            // loop, because --client may still follow.
            const auto point = NumberList(value, ',', 2, kMaxClientWidth);
            if (!point) return refuse("the card's client point X,Y");
            look.pointX = (*point)[0];
            look.pointY = (*point)[1];
            pointGiven = true;
        } else if (arg == "--colours") {
            const auto colours = Colours(value);
            if (!colours) return refuse("the colours of the blue, red and yellow cards as R,G,B/R,G,B/R,G,B, each 0 to 255");
            look.colours = *colours;
        } else if (arg == "--jitter") {
            const auto jitter = WholeNumber(value, kMaxJitter);
            if (!jitter) return refuse("how far each channel of a card may vary, " + Range(0, kMaxJitter));
            look.jitter = *jitter;
        } else if (arg == "--cooldown-ms") {
            const auto cooldown = WholeNumber(value, kMaxCooldownMs);
            if (!cooldown) return refuse("how long W casts nothing after a cycle, " + Range(0, kMaxCooldownMs) + " ms");
            look.cooldownMs = *cooldown;
        } else if (arg == "--lag-ms") {
            const auto lag = WholeNumber(value, kMaxLagMs);
            if (!lag) return refuse("the round trip to the server, " + Range(0, kMaxLagMs) + " ms");
            look.link.lagMs = *lag;
        } else if (arg == "--tick-ms") {
            tickMs = WholeNumber(value, kMaxTickMs);
            if (!tickMs) return refuse("the server's tick, " + Range(0, kMaxTickMs) + " ms");
        } else {
            parsed.error = "Unknown argument \"" + arg + "\".";
            return parsed;
        }
        // Steps over the value just used. A branch gets here only with a value present, since each
        // refuses an empty one; an option without a value must continue instead, as --help does.
        ++i;
    }
    // Waits for the end of the loop so that --client counts wherever it stands on the line.
    if (!pointGiven) {
        const game_client::ClientPoint point = DefaultCardPoint(look.clientWidth, look.clientHeight);
        look.pointX = point.x;
        look.pointY = point.y;
    }
    // A given tick wins, even 0. Without one, a lag above 0 brings kDefaultTickMs, and no lag
    // means no tick.
    look.link.tickMs = tickMs ? *tickMs : look.link.lagMs > 0 ? kDefaultTickMs : 0;
    // Coordinates start at 0, so a point equal to the width or height is already outside: a width
    // of 1280 allows x from 0 to 1279. WholeNumber lets no minus sign through, so given points
    // need no lower test. The default point is tested here as well.
    if (look.pointX >= look.clientWidth || look.pointY >= look.clientHeight) {
        parsed.error = "The card point " + std::to_string(look.pointX) + "," + std::to_string(look.pointY) +
                       " lies outside the client area of " + std::to_string(look.clientWidth) + "x" +
                       std::to_string(look.clientHeight) + ".";
    }
    return parsed;
}

// The reverse of ParseOptions for a look within its limits, each option followed by its value as a
// separate argument. The values are not quoted; they hold no spaces.
std::vector<std::string> LookArguments(const PracticeLook& look) {
    std::string colours;
    for (std::uint32_t colour : look.colours) {
        if (!colours.empty()) colours += '/';
        // Low byte first, as Colours packs them: 0x0080FF comes out as 255,128,0.
        colours += std::to_string(colour & 0xFF) + "," + std::to_string((colour >> 8) & 0xFF) + "," +
                   std::to_string((colour >> 16) & 0xFF);
    }
    // The point and the tick are written even when they equal the defaults, so that ParseOptions
    // does not work out its own: a look with a lag and a tick of 0 would otherwise come back with
    // kDefaultTickMs. UsageText picks the colours by position, so keep them sixth.
    return {"--client", std::to_string(look.clientWidth) + "x" + std::to_string(look.clientHeight),
            "--point",  std::to_string(look.pointX) + "," + std::to_string(look.pointY),
            "--colours", colours,
            "--jitter", std::to_string(look.jitter),
            "--cooldown-ms", std::to_string(look.cooldownMs),
            "--lag-ms", std::to_string(look.link.lagMs),
            "--tick-ms", std::to_string(look.link.tickMs)};
}

std::string UsageText() {
    const PracticeLook look;
    // Whole seconds: the division drops any remainder, so a cycle length that is not a multiple of
    // 1000 ms would show too short here.
    const std::string cycleEnd = std::to_string(game_client::kCardCycleMs / 1000);
    const std::string client = std::to_string(look.clientWidth) + "x" + std::to_string(look.clientHeight);
    const std::string point = std::to_string(look.pointX) + "," + std::to_string(look.pointY);
    // Element 5 is the value after "--colours", already in the form the option takes.
    const std::string colours = LookArguments(look)[5];
    struct Option {
        const char* name;  // and its value
        std::string chinese, english;
    };
    // Nothing ties these rows to the branches of ParseOptions: a new option needs both. The
    // numbers come from the constants the parser tests against, so a changed limit shows in both
    // languages by itself.
    const Option options[] = {
        {"--cycle-ms N", "每张牌显示多久，" + RangeZh(kMinCycleMs, kMaxCycleMs) + " 毫秒（默认 " + std::to_string(kDefaultCycleMs) + "）",
         "how long each card shows, " + Range(kMinCycleMs, kMaxCycleMs) + " ms (default " + std::to_string(kDefaultCycleMs) + ")"},
        {"--log FILE", "每开始一轮切牌、每锁定一次，在 FILE 末尾添加一行", "append one line per cycle start and per lock to FILE"},
        {"--client WxH", "客户区的大小（默认 " + client + "）", "the client area's size (default " + client + ")"},
        {"--point X,Y", "卡牌显示处的客户区坐标（默认：游戏在这样大小的客户区里显示卡牌之处，默认客户区里是 " + point + "）",
         "the client point where the card shows (default: where the game shows it in a client of that size, " + point +
             " in the default one)"},
        {"--colours R,G,B/R,G,B/R,G,B", "蓝牌、红牌、黄牌的颜色（默认 " + colours + "）",
         "the blue, red and yellow cards' colours (default " + colours + ")"},
        {"--jitter N", "每张牌每次出现，每个通道偏离 1 到 N，" + RangeZh(0, kMaxJitter) + "（默认 0：颜色精确）",
         "each showing of a card varies every channel by 1 to N, " + Range(0, kMaxJitter) + " (default 0: the exact colours)"},
        {"--cooldown-ms N", "一轮切牌之后 N 毫秒内按 W 无效，" + RangeZh(0, kMaxCooldownMs) + "（默认 0）",
         "after a cycle W casts nothing for N ms, " + Range(0, kMaxCooldownMs) + " (default 0)"},
        {"--lag-ms N",
         "远方的服务器：往返时间，" + RangeZh(0, kMaxLagMs) + " 毫秒（默认 0）；W 的效果在按键后 N 毫秒再加服务器节拍的一部分才出现："
         "开始切牌那时才显示，锁定取那时屏幕上的牌",
         "a far server: the round trip, " + Range(0, kMaxLagMs) + " ms (default 0); a W shows its effect N ms and a part of "
         "the server's tick after the key: a start shows the cycle then, a lock takes the card the screen shows then"},
        {"--tick-ms N",
         "服务器的节拍，" + RangeZh(0, kMaxTickMs) + " 毫秒（有延迟时默认 " + std::to_string(kDefaultTickMs) + "，否则为 0）",
         "the server's tick, " + Range(0, kMaxTickMs) + " ms (default " + std::to_string(kDefaultTickMs) + " with a lag, else 0)"},
    };
    // Each option begins a line, its name and value first, so that a box which wraps its lines
    // breaks them between options, never inside one.
    std::string text = "QuorvelPractice：代替游戏客户端，不用游戏也能试用 Quorvel。\r\n"
                       "QuorvelPractice: a stand-in for the game client, to try Quorvel without the game.\r\n"
                       "\r\n"
                       "用法 / Usage: QuorvelPractice.exe [选项 / options]\r\n"
                       "\r\n";
    // The text must be UTF-8, Chinese included, because the program's message box converts it from
    // that code page.
    for (const Option& option : options)
        text += std::string(option.name) + "：" + option.chinese + "\r\n    " + option.english + "\r\n";
    return text + "\r\n"
                  "按 W 开始切牌：蓝、红、黄；再按 W 锁定正显示的牌。没有锁定的一轮在 " + cycleEnd + " 秒后结束，和游戏里一样。"
                  "Quorvel 运行时，在这个窗口里按 1（黄牌）、2（红牌）或 3（蓝牌）。\r\n"
                  "W starts the cycle blue, red, yellow; W again locks the card showing. A cycle that is not locked ends "
                  "after " + cycleEnd + " s, as in the game. With Quorvel running, press 1 (yellow), 2 (red) or 3 (blue) "
                  "in this window.\r\n";
}

}  // namespace practice
