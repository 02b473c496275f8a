#pragma once
// Typing effects: jobs that post a text into a window byte by byte, and the typewriter.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "framework/component.h"
#include "framework/text.h"

struct TypingRegistryLists {
    std::vector<std::int32_t> targets;   // window handle of each job, in the order added
    std::vector<std::int32_t> runFlags;  // 1 while the job types, 0 while paused
};

// Held for each single operation on TypingRegistry, sharedText, typingInterval and the typewriter's
// edit box and width flag (a job's append together with its worker's start), and while the workers'
// wake-ups are set; never across a wait, a post or an append.
extern std::mutex typingLock;

extern TypingRegistryLists TypingRegistry;
extern std::optional<framework::Text> sharedText;
extern std::int32_t typingInterval;  // the interval of the most recent job

constexpr std::int32_t kTypewriterRunning = 0;
constexpr std::int32_t kTypewriterPaused = 1;
constexpr std::int32_t kTypewriterStopped = 2;

// The settings of the most recent typewriter. The state and the interval are single values that any
// thread writes and every running worker reads before each piece; the edit box and the width flag
// are copied by each call into the worker it starts.
struct TypewriterSettings {
    framework::Component editBox;
    std::atomic<std::int32_t> typewriterInterval{0};
    std::int32_t keepFullWidth = 0;
    std::atomic<std::int32_t> typewriterState{kTypewriterRunning};  // 1 paused, 2 stopped, others run
};
extern TypewriterSettings Typewriter;

void CreateTypingRegistry();
// Frees targets, then sharedText if it is set, then runFlags.
void ReleaseTypingRegistry();
