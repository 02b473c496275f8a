#include "util/pixel.h"

#include <algorithm>

#include "framework/handles.h"

namespace {

constexpr std::int32_t kWholeColour = 0;
constexpr std::int32_t kSpread = 6;
constexpr std::int32_t kUndefinedMode = -1;

std::int32_t Channel(COLORREF colour, int position) { return static_cast<std::int32_t>((colour >> (8 * position)) & 0xFF); }

// Plain 32-bit sums, wrapping as the machine does rather than overflowing.
int AddWrapping(LONG a, std::int32_t b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

std::int32_t PixelResult(COLORREF colour, std::int32_t mode) {
    switch (mode) {
    case kWholeColour: return static_cast<std::int32_t>(colour);
    case 1:
    case 2:
    case 3: return Channel(colour, mode - 1);
    case kSpread: {
        const std::int32_t red = Channel(colour, 0), green = Channel(colour, 1), blue = Channel(colour, 2);
        return std::max({red, green, blue}) - std::min({red, green, blue});
    }
    default: return kUndefinedMode;
    }
}

std::int32_t ReadPixelColor(HWND window, bool clientRelative, std::int32_t x, std::int32_t y, std::int32_t mode) {
    POINT origin{0, 0};
    framework::WindowDC screen(nullptr);
    if (clientRelative && !ClientToScreen(window, &origin)) origin = {0, 0};
    const COLORREF colour = GetPixel(screen.get(), AddWrapping(origin.x, x), AddWrapping(origin.y, y));
    return PixelResult(colour, mode);
}
