#pragma once
// What the tests of the skin library share: the built library's entry points, a skin of plain
// colours whose pixels are easy to recognise, and a captioned test window that paints its client.

#include <windows.h>

#include <string>
#include <vector>

#include "skin/library/frame_layout.h"
#include "skin/library/skin_format.h"

namespace skintest {

struct Library {
    int(WINAPI* setAero)(int) = nullptr;
    int(WINAPI* attachRes)(const void*, int, const char*, int, int, int) = nullptr;
};

// The SkinH_EL.dll built beside the test, loaded once by its full path.
const Library& BuiltLibrary();

inline constexpr COLORREF kClientColour = RGB(12, 34, 56);

// Flat colours, the same for an active and an inactive window, so that the focus moving between the
// tests' windows on a shared screen does not change what is read back.
skin::Skin PlainSkin();
int Attach(const skin::Skin& s);

// A visible captioned window (system menu, minimise and maximise boxes, no icon) at a place of its own.
HWND CreateTestWindow(int left, int top, int width = 300, int height = 200);
void PumpFor(DWORD milliseconds);

skin::FrameLayout LayoutOf(HWND hwnd, const skin::Skin& s, bool hasIcon = false);
// Window coordinates to screen.
POINT ScreenPoint(HWND hwnd, int x, int y);
COLORREF WindowPixel(HWND hwnd, int x, int y);
// The window's whole picture, frame included, read at once: row by row, window coordinates.
struct WindowPicture {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
WindowPicture CaptureWindow(HWND hwnd);
COLORREF ToColorRef(skin::Rgba c);

}  // namespace skintest
