#pragma once
// Where on a borderless window a press resizes it, and how: the zones of edge resizing.

#include <cstdint>

// Zones: 0 interior; 1 top-left, 2 top, 3 top-right, 4 right, 5 bottom-right, 6 bottom, 7 bottom-left,
// 8 left.
constexpr std::uint8_t kInteriorZone = 0;

// The smallest width and height a resize leaves: the two 8-pixel corner squares of a side and the
// point between them, so every zone and the interior can still be grabbed.
constexpr std::int32_t kSmallestResizedSizePx = 16;

// The zone of client point (x, y) of a window width by height: 8-pixel corner squares first, then
// the bands, 4 pixels at the top and left and 3 at the right and bottom.
std::uint8_t PickResizeZone(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
// The standard pointer shape of a zone's sizing arrow; 0 for the interior.
std::uint8_t SizingShapeOfZone(std::uint8_t zone);
// The non-client hit-test code that starts the platform's resize from the zone; 0 (HTNOWHERE) for
// the interior.
std::uint32_t HitTestOfZone(std::uint8_t zone);
