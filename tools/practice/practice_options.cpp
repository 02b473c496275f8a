#include "tools/practice/practice_options.h"

namespace practice {
namespace {

// Digits only: no sign, no spaces, nothing after the number. Longer numbers are out of range anyway.
bool ParseMilliseconds(const std::string& text, int& value) {
    if (text.empty() || text.size() > 6) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--help" || arg == "-h" || arg == "/?") {
            parsed.options.helpAsked = true;
        } else if (arg == "--cycle-ms") {
            int value = 0;
            if (!hasValue || !ParseMilliseconds(args[i + 1], value) || value < kMinCycleMs || value > kMaxCycleMs) {
                parsed.error = "--cycle-ms needs a whole number of milliseconds from " + std::to_string(kMinCycleMs) +
                               " to " + std::to_string(kMaxCycleMs) + (hasValue ? ", not \"" + args[i + 1] + "\"." : ".");
                return parsed;
            }
            parsed.options.cycleMs = value;
            ++i;
        } else if (arg == "--log") {
            if (!hasValue || args[i + 1].empty()) {
                parsed.error = "--log needs the name of a file.";
                return parsed;
            }
            parsed.options.logPath = args[++i];
        } else {
            parsed.error = "Unknown argument \"" + arg + "\".";
            return parsed;
        }
    }
    return parsed;
}

std::string UsageText() {
    return "QuorvelPractice: a stand-in for the game client, to try Quorvel without the game.\r\n"
           "\r\n"
           "Usage: QuorvelPractice.exe [--cycle-ms N] [--log FILE]\r\n"
           "  --cycle-ms N  how long each card shows, " + std::to_string(kMinCycleMs) + " to " +
           std::to_string(kMaxCycleMs) + " ms (default " + std::to_string(kDefaultCycleMs) + ")\r\n"
           "  --log FILE    append one line per cycle start and per lock to FILE\r\n"
           "\r\n"
           "W starts the cycle blue, red, yellow; W again locks the card showing.\r\n"
           "With Quorvel running, press 1 (yellow), 2 (red) or 3 (blue) in this window.\r\n";
}

}  // namespace practice
