#pragma once
// The practice client's command line.

#include <string>
#include <vector>

namespace practice {

constexpr int kDefaultCycleMs = 500;
// Faster than the tool's 70 ms sample plus 100 ms watch can follow is no practice; slower than
// a few seconds is no cycle.
constexpr int kMinCycleMs = 100;
constexpr int kMaxCycleMs = 5000;

struct PracticeOptions {
    int cycleMs = kDefaultCycleMs;
    std::string logPath;  // empty: no log
    bool helpAsked = false;
};

struct ParsedOptions {
    PracticeOptions options;
    std::string error;  // empty when the command line is good
};

// args: the arguments after the program name.
ParsedOptions ParseOptions(const std::vector<std::string>& args);
// What the client is and how to start it, for the message box and stderr.
std::string UsageText();

}  // namespace practice
