#include "effects/typing.h"

#include "effects/effects.h"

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

void 特效类::TypeIntoWindow(std::int32_t, const framework::Text&, OptionalInt) {}
void 特效类::StartTypewriter(framework::Component, const framework::Text&, OptionalInt, OptionalInt) {}
void 特效类::ControlTypewriter(OptionalInt, OptionalInt) {}
