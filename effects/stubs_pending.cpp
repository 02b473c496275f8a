/*
 * Empty bodies for a set of window effect operations: they ignore their arguments and change
 * nothing, and the one that returns a value, EnableEdgeDocking, answers 0.
 */
#include "effects/effects.h"

void 特效类::TypeIntoWindow(std::int32_t, const framework::Text&, OptionalInt) {}
void 特效类::StartTypewriter(framework::Component, const framework::Text&, OptionalInt, OptionalInt) {}
void 特效类::ControlTypewriter(OptionalInt, OptionalInt) {}
void 特效类::Fade(HWND, OptionalInt, OptionalInt) {}
void 特效类::Shake(HWND, OptionalInt, OptionalInt) {}
std::int32_t 特效类::EnableEdgeDocking(framework::Component, std::int32_t, OptionalInt, OptionalInt, OptionalInt,
                                       OptionalInt, OptionalInt) {
    return 0;
}
void 特效类::EnableEdgeResizing(framework::Component) {}
