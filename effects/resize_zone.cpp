#include "effects/resize_zone.h"

#include <array>

namespace {

struct ZoneLook {
    std::uint8_t shape;
    std::uint32_t hitTest;
};

// By zone number. The hit-test codes are the system's HTNOWHERE, HTTOPLEFT (13), HTTOP (12),
// HTTOPRIGHT (14), HTRIGHT (11), HTBOTTOMRIGHT (17), HTBOTTOM (15), HTBOTTOMLEFT (16), HTLEFT (10).
constexpr std::array<ZoneLook, 9> kZoneLooks{{
    {0, 0},
    {11, 13},
    {10, 12},
    {9, 14},
    {12, 11},
    {11, 17},
    {10, 15},
    {9, 16},
    {12, 10},
}};

}  // namespace

// Exact integer tests, first row that applies: the corner squares come first, so the bands meet
// them without a gap.
std::uint8_t PickResizeZone(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    if (x < 8 && y < 8) return 1;
    if (x > width - 8 && y < 8) return 3;
    if (x > width - 8 && y > height - 8) return 5;
    if (x < 8 && y > height - 8) return 7;
    if (3 < x && x < width - 3 && y < 4) return 2;
    if (x > width - 4 && 3 < y && y < height - 3) return 4;
    if (3 < x && x < width - 3 && y > height - 4) return 6;
    if (x < 4 && 3 < y && y < height - 3) return 8;
    return kInteriorZone;
}

std::uint8_t SizingShapeOfZone(std::uint8_t zone) { return zone < kZoneLooks.size() ? kZoneLooks[zone].shape : 0; }

std::uint32_t HitTestOfZone(std::uint8_t zone) { return zone < kZoneLooks.size() ? kZoneLooks[zone].hitTest : 0; }
