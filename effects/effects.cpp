/*
 * Destroy has nothing to release; Copy allocates a separate object with new.
 */
#include "effects/effects.h"

void 特效类::Destroy() {}

特效类* 特效类::Copy() { return new 特效类(*this); }
