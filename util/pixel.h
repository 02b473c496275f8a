#pragma once
// One pixel of what the screen shows, as a colour value or one number derived from it.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "util/pixel_result.h"

// Reads the screen pixel at (x, y): relative to the window's client area when clientRelative, a
// screen point otherwise (also when the window's client area cannot be placed, as for window 0).
std::int32_t ReadPixelColor(HWND window, bool clientRelative, std::int32_t x, std::int32_t y,
                            std::int32_t mode = 0);

// The screen's pixels of a rectangle of screen points, row by row from the top left, as colour
// values: one read of the screen for them all. Pixels off every screen read black.
std::vector<COLORREF> ReadScreenPixels(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
// Draws such pixels stretched over a box of the DC; false, drawing nothing, when there are not
// width x height of them.
bool DrawPixels(HDC dc, RECT box, const std::vector<COLORREF>& pixels, std::int32_t width, std::int32_t height);
