/*
 * Builds the window's sentences in Chinese and English from the values handed in. Nothing is kept
 * between calls, so the painter can ask for fresh texts at each paint and they follow the state it
 * passes.
 */
#include "tools/practice/practice_texts.h"

namespace practice {
namespace {

const char* ChineseCardName(Card card) {
    switch (card) {
    case Card::Blue: return "蓝牌";
    case Card::Red: return "红牌";
    case Card::Yellow: return "黄牌";
    }
    // Reached only by a value outside the three cards. LockText builds a std::string from the
    // result, which must not be null, so the name is left empty instead.
    return "";
}

}  // namespace

SaidTwice WindowTitleText() { return {"Quorvel 练习", "Quorvel practice"}; }

std::vector<SaidTwice> KeyHelp(int periodMs, std::int64_t cycleEndMs) {
    // Whole seconds, rounded down: an end of 6500 ms reads as 6.
    const std::string period = std::to_string(periodMs), end = std::to_string(cycleEndMs / 1000);
    return {
        {"按 W 开始切牌：蓝、红、黄……每张显示 " + period + " 毫秒。",
         "W starts the card cycle: blue, red, yellow, ... each shown " + period + " ms."},
        {"再按 W 锁定正显示的牌；" + end + " 秒后这一轮自行结束。",
         "W again locks the card showing; after " + end + " s the cycle ends by itself."},
        {"Quorvel 运行时，按 1 选黄牌，2 选红牌，3 选蓝牌。",
         "With Quorvel running, press 1 for yellow, 2 for red, 3 for blue."},
        {"其他分辨率或界面缩放：右键单击 Quorvel 的标题栏，选择“校准 / Calibrate…”。",
         "Another resolution or HUD: right-click Quorvel's caption and choose Calibrate."},
    };
}

SaidTwice CycleStatus(bool cycling) {
    if (cycling) return {"正在切牌……", "Cycling..."};
    return {"就绪：请按 W。", "Ready: press W."};
}

SaidTwice LockText(const Lock& lock) {
    const std::string shown = std::to_string(lock.shownMs);
    return {"锁定了" + std::string(ChineseCardName(lock.card)) + "：它已显示 " + shown + " 毫秒（反应时间）。",
            std::string("Locked ") + CardName(lock.card) + ": it had shown " + shown + " ms (the reaction time)."};
}

// The counts run yellow, red, blue, the order of keys 1, 2 and 3 in KeyHelp, not the order of
// Card.
SaidTwice TallyText(const Tally& tally) {
    const auto count = [&](Card card) { return std::to_string(tally.Of(card)); };
    return {"锁定：" + std::to_string(tally.Total()) + "    黄牌 " + count(Card::Yellow) + "    红牌 " + count(Card::Red) +
                "    蓝牌 " + count(Card::Blue),
            "Locks: " + std::to_string(tally.Total()) + "    yellow " + count(Card::Yellow) + "    red " +
                count(Card::Red) + "    blue " + count(Card::Blue)};
}

}  // namespace practice
