#pragma once
// The practice client's log: one line per cycle start, per lock and per cycle that ended unlocked,
// for tests and benchmarks.
//   start cycle_ms=500
//   lock card=yellow shown_ms=87 cycle_ms=500 at_press=yellow key_ms=0
// at_press: the card on the screen when the locking W went down (none: no cycle showed); key_ms:
// from that W to the lock, the round trip and the server's tick of --lag-ms and --tick-ms.
//   end cycle_ms=500

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/practice/practice_cycle.h"

namespace practice {

struct LogEvent {
    enum class Kind { Start, Lock, End } kind = Kind::Start;
    int cycleMs = 0;
    Card card = Card::Blue;     // locks only
    std::int64_t shownMs = 0;   // locks only
    std::optional<Card> onScreenAtPress;  // locks only
    std::int64_t keyToLockMs = 0;         // locks only
};

// Each line ends in CR LF.
std::string FormatStartLine(int cycleMs);
std::string FormatLockLine(const Lock& lock);
std::string FormatEndLine(int cycleMs);
// None for a line that is not one of the three forms (a torn or foreign line).
std::optional<LogEvent> ParseLogLine(std::string_view line);

}  // namespace practice
