#include "effects/effects.h"

void 特效类::Fade(HWND, OptionalInt, OptionalInt) {}
void 特效类::Shake(HWND, OptionalInt, OptionalInt) {}
