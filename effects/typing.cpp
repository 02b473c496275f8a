#include "effects/typing.h"

TypingRegistryLists TypingRegistry;
std::optional<framework::Text> sharedText;

void CreateTypingRegistry() {
    TypingRegistry.targets.clear();
    TypingRegistry.runFlags.clear();
}

void ReleaseTypingRegistry() {
    TypingRegistry.targets = {};
    sharedText.reset();
    TypingRegistry.runFlags = {};
}
