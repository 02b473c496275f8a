#include "util/pixel.h"

#include "framework/handles.h"

namespace {

// Plain 32-bit sums, wrapping as the machine does rather than overflowing.
int AddWrapping(LONG a, std::int32_t b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

std::int32_t ReadPixelColor(HWND window, bool clientRelative, std::int32_t x, std::int32_t y, std::int32_t mode) {
    POINT origin{0, 0};
    framework::WindowDC screen(nullptr);
    if (clientRelative && !ClientToScreen(window, &origin)) origin = {0, 0};
    const COLORREF colour = GetPixel(screen.get(), AddWrapping(origin.x, x), AddWrapping(origin.y, y));
    return PixelResult(colour, mode);
}
