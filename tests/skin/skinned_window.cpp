/*
 * Hands the built skin library a skin encoded in memory and reads back the pixels of a live
 * window. The library is loaded once and its entry points serve the whole process; attaching a
 * skin calls through them, so the load must have succeeded first. The window fills its client with
 * one known colour, which sets it apart from the frame. Layout, points and pixels all count from
 * the window's top left corner, frame included, so a place taken from the layout can be used
 * directly to read a pixel.
 */
#include "skinned_window.h"

#include <gtest/gtest.h>

#include "framework/files.h"
#include "framework/handles.h"

namespace skintest {
namespace {

constexpr wchar_t kTestClass[] = L"SkinTestWindow";

LRESULT CALLBACK TestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Claims the background as erased, since WM_PAINT fills the whole client; no other colour
    // appears there in between.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        framework::PaintDC dc(hwnd);
        RECT client;
        GetClientRect(hwnd, &client);
        framework::GdiObject<HBRUSH> brush(CreateSolidBrush(kClientColour));
        FillRect(dc.get(), &client, brush.get());
        return 0;
    }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

const Library& BuiltLibrary() {
    // The lambda runs at the first call only. The module is never freed, so the pointers stay
    // valid until the process ends.
    static const Library library = [] {
        const std::wstring path = framework::RunDirectory() + L"\\SkinH_EL.dll";
        HMODULE module = LoadLibraryW(path.c_str());
        Library found;
        // Both pointers are still null here, which is how a caller can tell that the load failed.
        if (!module) return found;
        // The step through void* avoids the warning some compilers give for a direct cast between
        // function types. An export that is not found leaves its pointer null.
        found.setAero = reinterpret_cast<decltype(found.setAero)>(
            reinterpret_cast<void*>(GetProcAddress(module, "SkinH_SetAero")));
        found.attachRes = reinterpret_cast<decltype(found.attachRes)>(
            reinterpret_cast<void*>(GetProcAddress(module, "SkinH_AttachRes")));
        return found;
    }();
    return library;
}

skin::Skin PlainSkin() {
    skin::Skin s;
    s.name = "Plain test colours";
    skin::SkinMetrics& m = s.metrics;
    m.border = 3;
    m.caption = 24;
    m.buttonWidth = 30;
    m.buttonHeight = 16;
    m.buttonGap = 2;
    m.buttonMargin = 4;
    m.buttonShape = skin::ButtonShape::Square;
    // With no rounding and no gloss there are no blended shades to allow for when a pixel is
    // compared.
    m.buttonRadius = 0;
    m.gloss = 0;
    m.flags = 0;
    using namespace skin;
    // Alpha 0: parts given this colour are meant to leave what lies beneath them unchanged.
    const Rgba none{0, 0, 0, 0};
    auto& c = s.colours;
    c[kOutline] = {200, 30, 30, 255};
    c[kFrame] = {30, 160, 30, 255};
    c[kFrameInner] = {30, 30, 160, 255};
    // Top and bottom are equal, so the caption's gradient is flat and any row of it can be
    // sampled.
    c[kCaptionTop] = c[kCaptionBottom] = c[kInactiveCaptionTop] = c[kInactiveCaptionBottom] = {10, 120, 200, 255};
    c[kCaptionHighlight] = c[kCaptionSeparator] = c[kTitleShadow] = c[kButtonFace] = c[kButtonBorder] = none;
    c[kTitle] = c[kInactiveTitle] = {250, 250, 40, 255};
    c[kAeroGlow] = {255, 255, 255, 200};
    c[kGlyph] = c[kGlyphInactive] = {240, 240, 240, 255};
    c[kGlyphHover] = {255, 255, 255, 255};
    c[kGlyphPressed] = {200, 200, 200, 255};
    c[kButtonHover] = {0, 200, 200, 255};
    c[kButtonPressed] = {0, 100, 100, 255};
    c[kCloseHover] = {214, 42, 52, 255};
    c[kClosePressed] = {150, 22, 32, 255};
    c[kCloseGlyphHover] = {255, 255, 255, 255};
    return s;
}

int Attach(const skin::Skin& s) {
    // The encoded bytes last only until this function returns, so the library cannot rely on them
    // after the call.
    const std::vector<std::uint8_t> bytes = skin::EncodeSkin(s);
    return BuiltLibrary().attachRes(bytes.data(), static_cast<int>(bytes.size()), "", 0, 0, 0);
}

HWND CreateTestWindow(int left, int top, int width, int height) {
    // Registering the same class name twice fails, so the first call does it and later windows
    // reuse it.
    static const ATOM registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = TestWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kTestClass;
        return RegisterClassExW(&windowClass);
    }();
    EXPECT_NE(registered, 0);
    HWND hwnd = CreateWindowExW(0, kTestClass, L"Skin test",
                                WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, left, top,
                                width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    EXPECT_NE(hwnd, nullptr);
    // Shown without taking the focus from the window that has it.
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    UpdateWindow(hwnd);
    // UpdateWindow has painted the client; this lets messages still in the queue be handled before
    // a test reads pixels.
    PumpFor(50);
    return hwnd;
}

void PumpFor(DWORD milliseconds) {
    const DWORD start = GetTickCount();
    // The queue is emptied at least once, even for 0 milliseconds.
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    } while (GetTickCount() - start < milliseconds);
}

skin::FrameLayout LayoutOf(HWND hwnd, const skin::Skin& s, bool hasIcon) {
    RECT window;
    GetWindowRect(hwnd, &window);
    skin::FrameStyle style;
    style.hasIcon = hasIcon;
    return skin::LayoutFrame(s.metrics, style, window.right - window.left, window.bottom - window.top);
}

POINT ScreenPoint(HWND hwnd, int x, int y) {
    RECT window;
    GetWindowRect(hwnd, &window);
    return {window.left + x, window.top + y};
}

COLORREF WindowPixel(HWND hwnd, int x, int y) {
    framework::WindowDC dc(hwnd, framework::WindowDC::Area::Whole);
    return GetPixel(dc.get(), x, y);
}

WindowPicture CaptureWindow(HWND hwnd) {
    RECT window;
    GetWindowRect(hwnd, &window);
    WindowPicture picture{window.right - window.left, window.bottom - window.top, {}};
    framework::WindowDC source(hwnd, framework::WindowDC::Area::Whole);
    framework::MemoryDC memory(source.get());
    BITMAPINFO info{};
    // The negative height makes the rows run from the top down, the order that at() expects.
    info.bmiHeader = {sizeof info.bmiHeader, picture.width, -picture.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    framework::GdiObject<HBITMAP> bitmap(CreateDIBSection(source.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // The size is set but there are no pixels, so at() must not be used on this picture.
    if (!bitmap.get()) return picture;
    {
        framework::SelectedObject selected(memory.get(), bitmap.get());
        BitBlt(memory.get(), 0, 0, picture.width, picture.height, source.get(), 0, 0, SRCCOPY);
        // GDI may still hold the copy in its batch; the bits can be read directly only after this.
        GdiFlush();
    }
    // Rows of 32-bit pixels have no padding, so one index runs through them all. Each value has
    // red in its high part, COLORREF in its low byte: 0x000A78C8 becomes RGB(10, 120, 200).
    const auto* row = static_cast<const std::uint32_t*>(bits);
    for (int i = 0; i < picture.width * picture.height; ++i)
        picture.pixels.push_back(RGB((row[i] >> 16) & 0xFF, (row[i] >> 8) & 0xFF, row[i] & 0xFF));
    return picture;
}

// Alpha is dropped, so the result matches a pixel on the screen only for an opaque colour.
COLORREF ToColorRef(skin::Rgba c) { return RGB(c.r, c.g, c.b); }

}  // namespace skintest
