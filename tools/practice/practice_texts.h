#pragma once
// What the practice window says, in both languages: Chinese first, English below, as the tool's own
// messages. Plain UTF-8 texts, apart from the drawing.

#include <string>
#include <vector>

#include "tools/practice/practice_cycle.h"

namespace practice {

// One thing said, in each language.
struct SaidTwice {
    std::string chinese, english;
};

SaidTwice WindowTitleText();
// How to play: W, the cycle's pace and end, the tool's keys and where its calibration is.
std::vector<SaidTwice> KeyHelp(int periodMs, std::int64_t cycleEndMs);
SaidTwice CycleStatus(bool cycling);
SaidTwice LockText(const Lock& lock);
SaidTwice TallyText(const Tally& tally);

}  // namespace practice
