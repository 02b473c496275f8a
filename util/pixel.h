#pragma once
// One pixel of what the screen shows, as a colour value or one number derived from it.

#include <windows.h>

#include <cstdint>

#include "util/pixel_result.h"

// Reads the screen pixel at (x, y): relative to the window's client area when clientRelative, a
// screen point otherwise (also when the window's client area cannot be placed, as for window 0).
std::int32_t ReadPixelColor(HWND window, bool clientRelative, std::int32_t x, std::int32_t y,
                            std::int32_t mode = 0);
