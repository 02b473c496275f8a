/*
 * Moves pixels between the screen or a DC and plain vectors of colour values. The bulk read copies
 * the screen into a 32-bit bitmap and the drawing hands such a layout to GDI; both swap red and
 * blue on the way, so callers see one channel order. A single pixel goes through GetPixel and
 * PixelResult instead.
 */
#include "util/pixel.h"

#include "framework/handles.h"

namespace {

// Plain 32-bit sums, wrapping as the machine does rather than overflowing.
int AddWrapping(LONG a, std::int32_t b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// A 32-bit bitmap of the given size, top row first.
BITMAPINFO TopDownBitmap(std::int32_t width, std::int32_t height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // The minus sign makes row 0 the top one; a positive height would turn the picture upside
    // down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Such a bitmap holds blue in the low byte; a colour value holds red there.
std::uint32_t SwapRedAndBlue(std::uint32_t value) {
    // Its own inverse, so it serves reading and drawing alike: 0x112233 becomes 0x2200 | 0x11 |
    // 0x330000, which is 0x332211. The top byte is dropped.
    return (value & 0xFF00) | ((value >> 16) & 0xFF) | ((value & 0xFF) << 16);
}

std::size_t PixelCount(std::int32_t width, std::int32_t height) {
    // Callers rule out negative sizes first, since the casts would turn them into huge counts.
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

}  // namespace

std::int32_t ReadPixelColor(HWND window, bool clientRelative, std::int32_t x, std::int32_t y, std::int32_t mode) {
    POINT origin{0, 0};
    framework::WindowDC screen(nullptr);
    if (clientRelative && !ClientToScreen(window, &origin)) origin = {0, 0};
    // A point that GetPixel cannot read comes back as CLR_INVALID, all bits set: mode 0 then gives
    // -1, modes 1 to 3 give 255 and mode 6 gives 0.
    const COLORREF colour = GetPixel(screen.get(), AddWrapping(origin.x, x), AddWrapping(origin.y, y));
    return PixelResult(colour, mode);
}

std::vector<COLORREF> ReadScreenPixels(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
    std::vector<COLORREF> pixels;
    if (width <= 0 || height <= 0) return pixels;
    const BITMAPINFO info = TopDownBitmap(width, height);
    framework::WindowDC screen(nullptr);
    framework::MemoryDC memory(screen.get());
    void* bits = nullptr;
    framework::GdiObject<HBITMAP> bitmap(CreateDIBSection(memory.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // An empty result is the sign of failure.
    if (!bitmap.get() || !bits) return pixels;
    {
        framework::SelectedObject selected(memory.get(), bitmap.get());
        BitBlt(memory.get(), 0, 0, width, height, screen.get(), left, top, SRCCOPY);
        // GDI may batch its drawing, so the copy must be flushed before the bitmap's memory is
        // read directly.
        GdiFlush();
    }
    const auto* read = static_cast<const std::uint32_t*>(bits);
    pixels.reserve(PixelCount(width, height));
    for (std::size_t i = 0; i < PixelCount(width, height); ++i) pixels.push_back(SwapRedAndBlue(read[i]));
    return pixels;
}

bool DrawPixels(HDC dc, RECT box, const std::vector<COLORREF>& pixels, std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0 || pixels.size() != PixelCount(width, height)) return false;
    std::vector<std::uint32_t> bits;
    bits.reserve(pixels.size());
    for (COLORREF colour : pixels) bits.push_back(SwapRedAndBlue(colour));
    const BITMAPINFO info = TopDownBitmap(width, height);
    // Shrinking drops rows and columns rather than blending them.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, 0, 0, width, height, bits.data(),
                  &info, DIB_RGB_COLORS, SRCCOPY);
    return true;
}
