#pragma once
// What a pixel read gives back, apart from the read itself. Portable: util/win_values.h only.

#include <cstdint>

#include "util/win_values.h"

// What a mode makes of a colour value (0x00BBGGRR; all bits set when it could not be read):
// 0 the value itself; 1, 2, 3 red, green, blue; 6 the largest channel minus the smallest; -1 otherwise.
std::int32_t PixelResult(COLORREF colour, std::int32_t mode);
