#include "effects/effects.h"

std::int32_t 特效类::EnableEdgeDocking(framework::Component, std::int32_t, OptionalInt, OptionalInt, OptionalInt,
                                       OptionalInt, OptionalInt) {
    return 0;
}
