/*
 * Runs a calibration as a state machine whose phase decides which calls have an effect. A key
 * press on a usable point starts a watch, Sample gathers colours while it lasts, and the first
 * Tick past its length judges them, leading on to Found or back to Pointing. Confirm hands out the
 * found values once, and Saved then reports how the write went. The steps leave their result in
 * one view, which the window only has to draw.
 */
#include "calibration/calibration_steps.h"

#include <initializer_list>
#include <string_view>
#include <utility>

namespace {

// The texts name the key and the watch's length from the constants.
const std::string kKey = kTakePointKeyName;
// Whole seconds by integer division, 5000 / 1000 giving "5"; a length that is no multiple of 1000
// would be shown rounded down.
const std::string kWatchSeconds = std::to_string(CalibrationSteps::kWatchMs / 1000);

// Begins with a line break because it is appended to a finished status. FollowCycle finds it again
// as the status's exact ending, so nothing may be put after it.
constexpr char kPressWToEndTheCycle[] =
    "\r\n牌还在切换：请在游戏里按 W 结束切牌。\r\nThe cards are still cycling: press W in the game to end the cycle.";

// The status has room for a path of this many characters; a longer one is shortened in its middle
// there, and the copy box names it whole.
constexpr std::size_t kLongestPathShown = 260;

// Counted and cut in characters, never inside one: the texts are UTF-8.
std::string ShortenedPath(const std::string& path) {
    // A UTF-8 byte of the form 10xxxxxx continues a character and any other byte begins one: "牌"
    // is the bytes E7 89 8C and adds a single start.
    std::vector<std::size_t> starts;  // where each character begins
    for (std::size_t i = 0; i < path.size(); ++i) {
        if ((static_cast<unsigned char>(path[i]) & 0xC0) != 0x80) starts.push_back(i);
    }
    if (starts.size() <= kLongestPathShown) return path;
    // One character is set aside for the ellipsis: 260 - 1 = 259 splits into a head of 129 and a
    // tail of 130. A path of 300 characters keeps characters 0 to 128 and 170 to 299.
    const std::size_t kept = kLongestPathShown - 1, head = kept / 2, tail = kept - head;
    return path.substr(0, starts[head]) + "…" + path.substr(starts[starts.size() - tail]);
}

std::string Numbers(std::initializer_list<int> values) {
    std::string text;
    for (int value : values) text += (text.empty() ? "" : ", ") + std::to_string(value);
    return text;
}

std::string ColourNumbers(CardColour c) { return Numbers({c.red, c.green, c.blue}); }

std::pair<std::string, std::string> CardNames(CardHue card) {
    switch (card) {
    case CardHue::Yellow: return {"黄牌", "yellow"};
    case CardHue::Red: return {"红牌", "red"};
    case CardHue::Blue: return {"蓝牌", "blue"};
    case CardHue::None: break;
    }
    return {};
}

std::string MissingText(const CardSearch& search) {
    // CardHue::None gives two empty names; the NotSeen text does not use them and takes its cards
    // from the saw flags.
    const auto [zh, en] = CardNames(search.card);
    switch (search.missing) {
    case CardsMissing::NotSeen: break;
    case CardsMissing::ShowingMissed:
        return "没能分辨出三张牌：" + zh + "出现时的颜色相差太远，一个容差容不下又不认错别的牌。什么都没有保存。按 " + kKey + " 重来。\r\n" +
               "Could not tell three cards apart: " + en +
               " showed in colours too far apart for one tolerance that keeps the cards apart. Nothing was saved. "
               "Press " + kKey + " to try again.";
    case CardsMissing::TakenForCard:
        return "没能分辨出三张牌：该点上一个不是牌的颜色会被当成" + zh + "。什么都没有保存。请指向卡牌图标的中间，按 " + kKey + " 重来。\r\n" +
               "Could not tell three cards apart: a colour at the point that is no card would be taken for " + en +
               ". Nothing was saved. Point at the middle of the card icon and press " + kKey + " to try again.";
    }
    std::string chinese, english;
    const std::pair<CardHue, bool> cards[] = {
        {CardHue::Yellow, search.sawYellow}, {CardHue::Red, search.sawRed}, {CardHue::Blue, search.sawBlue}};
    // The separator goes in only once a name is there: with yellow alone seen, the lists read
    // "红牌、蓝牌" and "red, blue".
    for (const auto& [card, seen] : cards) {
        if (seen) continue;
        chinese += (chinese.empty() ? "" : "、") + CardNames(card).first;
        english += (english.empty() ? "" : ", ") + CardNames(card).second;
    }
    return "没能分辨出三张牌，没看到：" + chinese + "。什么都没有保存。按 " + kKey + " 重来。\r\n" +
           "Could not tell three cards apart; not seen: " + english + ". Nothing was saved. Press " + kKey +
           " to try again.";
}

}  // namespace

CalibrationSteps::CalibrationSteps() { view_.status = "等待 " + kKey + " / Waiting for " + kKey + "."; }

// A press in Found or Saved starts over just as one in Pointing does.
void CalibrationSteps::TakePointKeyDown(const PointerPlace& place, std::uint64_t nowMs) {
    if (phase_ != Phase::Watching) TakePoint(place, nowMs);
}

bool CalibrationSteps::Tick(std::uint64_t nowMs) {
    if (phase_ != Phase::Watching) return false;
    // The subtraction is unsigned, so nowMs must come from the same clock as the watch's start and
    // never lie before it. At 4999 ms the point is still read; at 5000 the watch ends without
    // another read.
    if (nowMs - watchStartMs_ < kWatchMs) return true;
    EndWatch();
    return false;
}

void CalibrationSteps::FollowCycle(std::optional<std::uint16_t> unendedCycle) {
    unendedCycle_ = unendedCycle;
    // The request stands only while the same cycle is still unended: asked for cycle 7, it is
    // withdrawn as soon as the argument is none or 8.
    if (!cycleAskedToEnd_ || cycleAskedToEnd_ == unendedCycle) return;
    cycleAskedToEnd_.reset();
    const std::string_view ask = kPressWToEndTheCycle;
    // A refused point or a save may have replaced the status since, so the request is cut off only
    // if it is still there.
    if (view_.status.ends_with(ask)) view_.status.resize(view_.status.size() - ask.size());
}

bool CalibrationSteps::Sample(int watch, CardColour colour) {
    // The phase alone would not do: a read asked for in watch 1 can answer during watch 2, which
    // may look at another point.
    if (phase_ != Phase::Watching || watch != watch_) return false;
    samples_.push_back(colour);
    return true;
}

// Both refusals return before anything but the status changes, so cards already found stay and can
// still be saved.
void CalibrationSteps::TakePoint(const PointerPlace& place, std::uint64_t nowMs) {
    if (place.where == PointerPlace::Where::Screen) {
        view_.status = "游戏没有运行：找不到游戏客户端。请先启动游戏，再指向 W 卡牌图标按 " + kKey + "。\r\n" +
                       "The game is not running: no game client was found. Start the game, then point at the W card "
                       "icon and press " + kKey + ".";
        return;
    }
    if (place.where == PointerPlace::Where::OutsideClient || place.onOwnWindow) {
        view_.status = "指针不在游戏客户端内（或在 Quorvel 自己的窗口上）：请指向 W 卡牌图标再按 " + kKey + "。\r\n" +
                       "The pointer is outside the game client (or on a window of Quorvel's): point at the W card "
                       "icon and press " + kKey + " again.";
        return;
    }
    // The new number makes late answers for the previous watch fail the test in Sample.
    ++watch_;
    pointX_ = place.x;
    pointY_ = place.y;
    samples_.clear();
    found_.reset();
    confirmed_.reset();
    cycleAskedToEnd_.reset();
    phase_ = Phase::Watching;
    watchStartMs_ = nowMs;
    // A fresh view also disables Save and empties the copy lines, so nothing of an earlier result
    // stays on show.
    view_ = {};
    view_.rows[CalibrationView::kPoint] = "位置 / Point: " + Numbers({pointX_, pointY_});
    view_.status = "请按 W 切牌：正在观察 " + kWatchSeconds + " 秒…\r\nPress W to cycle the cards: watching for " +
                   kWatchSeconds + " s…";
}

void CalibrationSteps::EndWatch() {
    const CardSearch search = FindCardColours(samples_);
    // The tool presses no W while calibrating: the player's W ends the cycle, or the next pick's W
    // would lock whatever card shows. Only a cycle the tool follows can be said to run on.
    cycleAskedToEnd_.reset();
    // Stays none when no cycle is followed, and then nothing is asked. Both judgements need the
    // samples, so they are cleared only afterwards.
    if (CardsStillCycling(samples_)) cycleAskedToEnd_ = unendedCycle_;
    samples_.clear();
    const std::string cycleNote = cycleAskedToEnd_ ? kPressWToEndTheCycle : "";
    if (!search.found) {
        // Save needs no disabling here: TakePoint cleared the view and found_ when the watch
        // began.
        phase_ = Phase::Pointing;
        view_.status = MissingText(search) + cycleNote;
        return;
    }
    found_ = search.found;
    phase_ = Phase::Found;
    view_.rows[CalibrationView::kYellow] = "黄牌 / Yellow: " + ColourNumbers(found_->yellow);
    view_.rows[CalibrationView::kRed] = "红牌 / Red: " + ColourNumbers(found_->red);
    view_.rows[CalibrationView::kBlue] = "蓝牌 / Blue: " + ColourNumbers(found_->blue);
    view_.rows[CalibrationView::kTolerance] = "容差 / Tolerance: " + std::to_string(found_->tolerance);
    view_.saveEnabled = true;
    view_.status = "找到了三张牌。按“保存”写入 Quorvel.ini 并立即使用；按 " + kKey + " 重来。\r\n" +
                   "Found the three cards. Save writes them to Quorvel.ini and uses them at once; " + kKey +
                   " starts again." +
                   cycleNote;
}

// The phase guards the dereference: Found is entered only after found_ is set. Moving on to Saved
// makes a second press of Save return none. The phase says that the player confirmed, not that the
// file was written.
std::optional<CardCalibration> CalibrationSteps::Confirm() {
    if (phase_ != Phase::Found) return std::nullopt;
    confirmed_ = CardCalibration{pointX_, pointY_, *found_};
    phase_ = Phase::Saved;
    view_.saveEnabled = false;
    return confirmed_;
}

// Changes the view only; without a Confirm since the last point taken it does nothing.
void CalibrationSteps::Saved(const std::optional<SettingRefusal>& notWritten, const std::string& iniPath) {
    if (!confirmed_) return;
    if (!notWritten) {
        view_.status = "已保存到 Quorvel.ini，并已生效。\r\nSaved to Quorvel.ini and in use now.";
        return;
    }
    // The lines first: whoever reads the status then finds them there.
    // The path whole as a comment, which the file takes as it is.
    view_.copyText = "; " + iniPath + "\r\n" + CalibratedCardText(*confirmed_);
    const std::string shown = ShortenedPath(iniPath);
    // The colon comes with the reason, so an empty reason leaves the sentence ending right after
    // the path.
    const std::string whyChinese = notWritten->chinese.empty() ? "" : "：" + notWritten->chinese;
    const std::string whyEnglish = notWritten->english.empty() ? "" : ": " + notWritten->english;
    view_.status = "无法写入 " + shown + whyChinese + "。这些值在本次运行中已生效；要保留它们，请把下面几行手动复制到该文件：\r\n" +
                   "Could not write " + shown + whyEnglish + ". Quorvel uses these values until it closes; to keep them, "
                   "copy these lines into that file by hand:";
}

std::string CalibrationInstructions() {
    return "把指针移到游戏里 W 技能的卡牌图标上，按 " + kKey + "；然后按 W 切牌，Quorvel 观察 " + kWatchSeconds +
           " 秒。\r\nPoint at the W card icon in the game and press " + kKey +
           ", then press W to cycle the cards: Quorvel watches for " + kWatchSeconds + " s.";
}

// The suffix tells which coordinates the numbers are in: the screen's without a client, else the
// client's, where a point outside can be negative.
std::string CalibrationSteps::PlaceText(const PointerPlace& place) {
    const std::string text = "位置 / Position: " + Numbers({place.x, place.y});
    switch (place.where) {
    case PointerPlace::Where::Screen: return text + "  (屏幕 / screen: no game client)";
    case PointerPlace::Where::InClient: return text + "  (游戏客户端 / game client)";
    case PointerPlace::Where::OutsideClient: return text + "  (游戏客户端外 / outside the game client)";
    }
    return text;
}

// A dash stands for no colour, as when the pointer's pixel could not be read.
std::string CalibrationSteps::ColourText(std::optional<CardColour> colour) {
    return colour ? "颜色 / Colour: " + ColourNumbers(*colour) : "颜色 / Colour: —";
}
