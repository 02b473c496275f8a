#pragma once
// Typing effects: jobs that post a text into a window byte by byte, and the typewriter.

#include <cstdint>
#include <optional>
#include <vector>

#include "framework/text.h"

struct TypingRegistryLists {
    std::vector<std::int32_t> targets;   // window handle of each job, in the order added
    std::vector<std::int32_t> runFlags;  // 1 while the job types, 0 while paused
};

extern TypingRegistryLists TypingRegistry;
extern std::optional<framework::Text> sharedText;

void CreateTypingRegistry();
// Frees targets, then sharedText if it is set, then runFlags.
void ReleaseTypingRegistry();
