// SkinH_EL.dll: draws the frames of a thread's top-level windows from a .SHE skin held in memory.
//
// Each captioned top-level window of a thread that attached a skin is subclassed; the subclass does
// the non-client work (frame size, painting, hit-testing, the caption buttons) and passes every
// other message down the chain, so code that subclasses the window later keeps working. The client
// area and layered attributes are never touched.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "framework/handles.h"
#include "skin/library/frame_layout.h"
#include "skin/library/frame_paint.h"
#include "skin/library/skinh_el.h"
#include "skin/library/skin_format.h"

using framework::GdiObject;
using framework::MemoryDC;
using framework::SelectedObject;
using framework::WindowDC;

namespace {

// Themed Windows sends these to draw the caption and frame itself; the skin draws them.
constexpr UINT kDrawThemedCaption = 0x00AE;
constexpr UINT kDrawThemedFrame = 0x00AF;
constexpr int kGlowRadius = 3;
constexpr wchar_t kStateProperty[] = L"SkinH_EL.WindowSkin";

HMODULE thisModule = nullptr;

struct PaintedFrame;

// What one skinned window needs between messages.
struct WindowSkin {
    WNDPROC original = nullptr;
    bool active = false;
    bool leaveTracked = false;
    skin::Button hover = skin::Button::None;
    skin::ButtonPress press;
    std::unique_ptr<PaintedFrame> painted;
};

// A Win32 critical section: plain, and there on every Windows the tool supports.
class Lock {
public:
    Lock() { InitializeCriticalSection(&section_); }
    ~Lock() { DeleteCriticalSection(&section_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    void lock() { EnterCriticalSection(&section_); }
    void unlock() { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

using SetWindowAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);

// The skin, the Aero switch and the windows and hooks of every thread that attached a skin.
struct Library {
    Lock lock;
    std::shared_ptr<const skin::Skin> skin;
    std::vector<HWND> windows;
    std::vector<std::pair<DWORD, HHOOK>> hooks;
    std::atomic<bool> aero{false};
    bool dwmLookedUp = false;
    SetWindowAttribute setWindowAttribute = nullptr;
};

Library library;

std::shared_ptr<const skin::Skin> CurrentSkin() {
    std::lock_guard guard(library.lock);
    return library.skin;
}

std::vector<HWND> SkinnedWindows() {
    std::lock_guard guard(library.lock);
    return library.windows;
}

WindowSkin* StateOf(HWND hwnd) { return static_cast<WindowSkin*>(GetPropW(hwnd, kStateProperty)); }

// Windows with a menu bar or scroll bars in their frame keep the system's frame: the skin draws neither.
bool HasSkinnedFrame(HWND hwnd) {
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    return (style & WS_CAPTION) == WS_CAPTION && !(style & (WS_VSCROLL | WS_HSCROLL)) && !(style & WS_MINIMIZE) &&
           !GetMenu(hwnd);
}

HICON IconOf(HWND hwnd, WPARAM kind) {
    DWORD_PTR icon = 0;
    if (SendMessageTimeoutW(hwnd, WM_GETICON, kind, 0, SMTO_ABORTIFHUNG, 100, &icon) && icon)
        return reinterpret_cast<HICON>(icon);
    return reinterpret_cast<HICON>(GetClassLongPtrW(hwnd, kind == ICON_SMALL ? GCLP_HICONSM : GCLP_HICON));
}

HICON SmallIconOf(HWND hwnd) {
    if (HICON icon = IconOf(hwnd, ICON_SMALL)) return icon;
    return IconOf(hwnd, ICON_BIG);
}

// The icon's pixels with premultiplied alpha; none for an icon without an alpha channel.
std::optional<skin::IconPixels> IconPixelsOf(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return std::nullopt;
    const GdiObject<HBITMAP> colour(info.hbmColor), mask(info.hbmMask);
    BITMAP bitmap{};
    if (!colour.get() || !GetObjectW(colour.get(), sizeof bitmap, &bitmap) || bitmap.bmWidth != bitmap.bmHeight ||
        bitmap.bmWidth > 256)
        return std::nullopt;
    skin::IconPixels pixels{bitmap.bmWidth, std::vector<std::uint32_t>(static_cast<std::size_t>(bitmap.bmWidth) * bitmap.bmWidth)};
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = pixels.side;
    format.bmiHeader.biHeight = -pixels.side;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    const WindowDC screen(nullptr);
    if (!GetDIBits(screen.get(), colour.get(), 0, pixels.side, pixels.pixels.data(), &format, DIB_RGB_COLORS))
        return std::nullopt;
    if (std::none_of(pixels.pixels.begin(), pixels.pixels.end(), [](std::uint32_t p) { return (p >> 24) != 0; }))
        return std::nullopt;
    for (std::uint32_t& p : pixels.pixels) {
        const std::uint32_t alpha = p >> 24;
        std::uint32_t premultiplied = alpha << 24;
        for (int c = 0; c < 3; ++c) premultiplied |= ((((p >> (8 * c)) & 0xFF) * alpha + 127) / 255) << (8 * c);
        p = premultiplied;
    }
    return pixels;
}

skin::FrameStyle FrameStyleOf(HWND hwnd, bool hasIcon) {
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    skin::FrameStyle frame;
    frame.systemMenu = (style & WS_SYSMENU) != 0;
    frame.minimiseBox = (style & WS_MINIMIZEBOX) != 0;
    frame.maximiseBox = (style & WS_MAXIMIZEBOX) != 0;
    frame.closeDisabled = (GetClassLongW(hwnd, GCL_STYLE) & CS_NOCLOSE) != 0;
    frame.sizable = (style & WS_THICKFRAME) != 0;
    frame.maximised = (style & WS_MAXIMIZE) != 0;
    frame.hasIcon = hasIcon;
    return frame;
}

// A window's frame as the current skin lays it out.
struct Frame {
    std::shared_ptr<const skin::Skin> skin;
    HICON icon = nullptr;
    skin::FrameStyle style;
    skin::FrameLayout layout;
    POINT origin{};  // the window's top-left corner on the screen

    // The part under a screen point.
    int HitTest(POINT screen) const { return skin::HitTest(layout, style, screen.x - origin.x, screen.y - origin.y); }
};

// None until a skin has been attached.
std::optional<Frame> FrameOf(HWND hwnd) {
    Frame frame;
    frame.skin = CurrentSkin();
    if (!frame.skin) return std::nullopt;
    frame.icon = SmallIconOf(hwnd);
    frame.style = FrameStyleOf(hwnd, frame.icon != nullptr);
    RECT window;
    GetWindowRect(hwnd, &window);
    frame.origin = {window.left, window.top};
    frame.layout = skin::LayoutFrame(frame.skin->metrics, frame.style, window.right - window.left, window.bottom - window.top);
    return frame;
}

std::wstring WideFrom(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

GdiObject<HFONT> TitleFont(const skin::Skin& skin) {
    LOGFONTW font{};
    font.lfHeight = -skin.metrics.titleHeight;
    font.lfWeight = skin.metrics.titleWeight;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = CLEARTYPE_QUALITY;
    const std::wstring face = WideFrom(skin.fontFace);
    face.copy(font.lfFaceName, LF_FACESIZE - 1);
    return GdiObject<HFONT>(CreateFontIndirectW(&font));
}

// A top-down 32-bit DIB section in a memory DC: GDI and the pixel painter work on the same bits.
class PixelSurface {
public:
    PixelSurface(HDC compatibleWith, int width, int height) : dc_(compatibleWith), width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap_.reset(CreateDIBSection(compatibleWith, &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
        if (bitmap_.get()) selected_ = std::make_unique<SelectedObject>(dc_.get(), bitmap_.get());
    }
    bool ok() const { return bitmap_.get() && bits_; }
    HDC dc() const { return dc_.get(); }
    skin::Canvas CanvasAt(int originX, int originY) {
        GdiFlush();
        return {static_cast<std::uint32_t*>(bits_), width_, height_, originX, originY};
    }

private:
    MemoryDC dc_;
    int width_, height_;
    GdiObject<HBITMAP> bitmap_;
    void* bits_ = nullptr;
    std::unique_ptr<SelectedObject> selected_;
};

// The icon at the skin's size, averaged down from the window's larger icon when there is one: the
// system's own shrinking drops pixels and leaves a ragged little icon.
void DrawCaptionIcon(PixelSurface& band, HWND hwnd, HICON smallIcon, const skin::Box& box) {
    for (HICON candidate : {IconOf(hwnd, ICON_BIG), smallIcon}) {
        const std::optional<skin::IconPixels> pixels = IconPixelsOf(candidate);
        if (!pixels || pixels->side % box.Width() != 0) continue;
        skin::Canvas canvas = band.CanvasAt(0, 0);
        skin::PaintIcon(canvas, skin::ShrinkIcon(*pixels, pixels->side / box.Width()), box.left, box.top);
        return;
    }
    DrawIconEx(band.dc(), box.left, box.top, smallIcon, box.Width(), box.Height(), 0, nullptr, DI_NORMAL);
}

void DrawTitle(PixelSurface& band, const skin::Skin& skin, const skin::FrameLayout& layout, bool active, bool aero,
               const std::wstring& title) {
    if (title.empty() || layout.title.Empty()) return;
    GdiObject<HFONT> font = TitleFont(skin);
    RECT box{layout.title.left, layout.title.top, layout.title.right, layout.title.bottom};
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS |
                        (skin.metrics.titleAlign == skin::TitleAlign::Centred ? DT_CENTER : DT_LEFT);
    auto draw = [&](HDC dc, COLORREF colour, int dx, int dy) {
        SelectedObject selected(dc, font.get());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, colour);
        RECT shifted{box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
        DrawTextW(dc, title.c_str(), static_cast<int>(title.size()), &shifted, format);
    };
    auto colourRef = [](skin::Rgba c) { return RGB(c.r, c.g, c.b); };

    const int width = layout.width, height = layout.top;
    if (aero) {
        // The halo: the title's own shape, white on black, blurred into a glow beneath it.
        PixelSurface mask(band.dc(), width, height);
        if (mask.ok()) {
            draw(mask.dc(), RGB(255, 255, 255), 0, 0);
            skin::Canvas maskPixels = mask.CanvasAt(0, 0);
            std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width) * height);
            for (std::size_t i = 0; i < coverage.size(); ++i) coverage[i] = static_cast<std::uint8_t>(maskPixels.pixels[i] >> 8);
            skin::Canvas pixels = band.CanvasAt(0, 0);
            skin::PaintGlow(pixels, std::move(coverage), skin.colours[skin::kAeroGlow], kGlowRadius);
        }
    } else if (skin.metrics.flags & skin::kFlagTitleShadow) {
        draw(band.dc(), colourRef(skin.colours[skin::kTitleShadow]), 1, 1);
    }
    draw(band.dc(), colourRef(skin.colours[active ? skin::kTitle : skin::kInactiveTitle]), 0, 0);
}

// Everything a frame's pixels depend on.
struct FrameKey {
    std::shared_ptr<const skin::Skin> skin;  // held, so that a later skin never comes at the same address
    HICON icon = nullptr;
    skin::FrameStyle style;
    int width = 0, height = 0;
    skin::FrameLook look;
    std::wstring title;

    bool operator==(const FrameKey& other) const {
        const auto styleBits = [](const skin::FrameStyle& s) {
            return std::tie(s.systemMenu, s.minimiseBox, s.maximiseBox, s.closeDisabled, s.sizable, s.maximised,
                            s.hasIcon);
        };
        const auto lookBits = [](const skin::FrameLook& l) {
            return std::tie(l.active, l.aero, l.hover, l.press.armed, l.press.over, l.maximised);
        };
        return skin == other.skin && icon == other.icon && styleBits(style) == styleBits(other.style) &&
               width == other.width && height == other.height && lookBits(look) == lookBits(other.look) &&
               title == other.title;
    }
};

// The frame as last painted, strip by strip. Under Wine a window partly off the screen is repainted
// whole on every move (each pass of a docking slide), so a repaint that changes nothing is a copy.
struct PaintedFrame {
    FrameKey key;
    std::unique_ptr<PixelSurface> strips[4];
};

std::unique_ptr<PaintedFrame> PaintFrameStrips(HWND hwnd, const Frame& frame, FrameKey key, HDC compatibleWith,
                                               const skin::Box (&strips)[4]) {
    auto painted = std::make_unique<PaintedFrame>();
    const skin::FrameLayout& layout = frame.layout;
    for (std::size_t i = 0; i < std::size(strips); ++i) {
        const skin::Box& strip = strips[i];
        if (strip.Empty()) continue;
        auto surface = std::make_unique<PixelSurface>(compatibleWith, strip.Width(), strip.Height());
        if (!surface->ok()) return nullptr;
        skin::Canvas canvas = surface->CanvasAt(strip.left, strip.top);
        skin::PaintFrame(*key.skin, layout, key.look, canvas);
        if (strip.top == 0) {
            if (!layout.icon.Empty()) DrawCaptionIcon(*surface, hwnd, frame.icon, layout.icon);
            DrawTitle(*surface, *key.skin, layout, key.look.active, key.look.aero, key.title);
        }
        painted->strips[i] = std::move(surface);
    }
    painted->key = std::move(key);
    return painted;
}

// Paints the whole frame into a DC whose origin is the window's top-left corner.
void PaintNonClient(HWND hwnd, WindowSkin& state, HDC target) {
    const std::optional<Frame> frame = FrameOf(hwnd);
    if (!frame) return;
    const skin::FrameLayout& layout = frame->layout;

    wchar_t text[256] = {};
    InternalGetWindowText(hwnd, text, static_cast<int>(std::size(text)));
    const skin::FrameLook look{state.active, library.aero.load(), state.hover, state.press, frame->style.maximised};
    FrameKey key{frame->skin, frame->icon, frame->style, layout.width, layout.height, look, text};

    const skin::Box strips[] = {
        {0, 0, layout.width, layout.top},
        {0, layout.top, layout.left, layout.height - layout.bottom},
        {layout.width - layout.right, layout.top, layout.width, layout.height - layout.bottom},
        {0, layout.height - layout.bottom, layout.width, layout.height},
    };
    if (!state.painted || !(state.painted->key == key))
        state.painted = PaintFrameStrips(hwnd, *frame, std::move(key), target, strips);
    if (!state.painted) return;
    for (std::size_t i = 0; i < std::size(strips); ++i) {
        const skin::Box& strip = strips[i];
        if (const auto& surface = state.painted->strips[i])
            BitBlt(target, strip.left, strip.top, strip.Width(), strip.Height(), surface->dc(), 0, 0, SRCCOPY);
    }
}

void RepaintFrame(HWND hwnd, WindowSkin& state) {
    if (!HasSkinnedFrame(hwnd) || !IsWindowVisible(hwnd)) return;
    WindowDC dc(hwnd, WindowDC::Area::Whole);
    if (dc) PaintNonClient(hwnd, state, dc.get());
}

skin::Button ButtonUnder(HWND hwnd, POINT screen) {
    const std::optional<Frame> frame = FrameOf(hwnd);
    return frame ? skin::ButtonForHit(frame->HitTest(screen)) : skin::Button::None;
}

// Runs the press on a caption button as the system does, in a loop of its own that keeps the thread's
// other messages dispatched: the mouse messages of the press never reach the window's procedures.
// Returns the button whose command should run; the window may be gone when this returns None.
skin::Button TrackButtonPress(HWND hwnd, WindowSkin& state, skin::Button pressed) {
    const std::optional<Frame> frame = FrameOf(hwnd);
    if (!frame) return skin::Button::None;
    state.press = skin::PressButton(pressed, frame->layout);
    if (state.press.armed == skin::Button::None) return skin::Button::None;
    SetCapture(hwnd);
    RepaintFrame(hwnd, state);
    skin::Button result = skin::Button::None;
    for (;;) {
        MSG msg;
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0 || !IsWindow(hwnd)) return skin::Button::None;
        if (GetCapture() != hwnd) break;
        if (msg.hwnd == hwnd && (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP)) {
            // Captured mouse messages carry client coordinates, negative over the caption.
            POINT point{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
            ClientToScreen(hwnd, &point);
            const skin::Button under = ButtonUnder(hwnd, point);
            if (msg.message == WM_LBUTTONUP) {
                result = skin::ReleasePressed(state.press, under);
                break;
            }
            const skin::ButtonPress moved = skin::MovePressed(state.press, under);
            if (moved.over != state.press.over) {
                state.press = moved;
                RepaintFrame(hwnd, state);
            }
            continue;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        if (!IsWindow(hwnd)) return skin::Button::None;
    }
    if (GetCapture() == hwnd) ReleaseCapture();
    state.press = {};
    state.hover = ButtonUnder(hwnd, [] { POINT p; GetCursorPos(&p); return p; }());
    RepaintFrame(hwnd, state);
    return result;
}

WPARAM CommandOf(HWND hwnd, skin::Button button) {
    switch (button) {
    case skin::Button::Close: return SC_CLOSE;
    case skin::Button::Maximise: return IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE;
    case skin::Button::Minimise: return SC_MINIMIZE;
    case skin::Button::None: break;
    }
    return 0;
}

LRESULT CallOriginal(HWND hwnd, const WindowSkin& state, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(state.original, hwnd, message, wParam, lParam);
}

LRESULT OnNcCalcSize(WPARAM wParam, LPARAM lParam) {
    const std::shared_ptr<const skin::Skin> skin = CurrentSkin();
    RECT* rect = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
    if (!skin || !rect) return 0;
    const skin::SkinMetrics& m = skin->metrics;
    rect->left += m.border;
    rect->top += m.caption;
    rect->right = std::max(rect->left, static_cast<LONG>(rect->right - m.border));
    rect->bottom = std::max(rect->top, static_cast<LONG>(rect->bottom - m.border));
    return 0;
}

LRESULT OnNcHitTest(HWND hwnd, LPARAM lParam) {
    const std::optional<Frame> frame = FrameOf(hwnd);
    return frame ? frame->HitTest({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}) : HTNOWHERE;
}

LRESULT OnNcActivate(HWND hwnd, WindowSkin& state, WPARAM wParam) {
    // -1 asks the default handling to keep its state but not to paint its own caption.
    const LRESULT result = CallOriginal(hwnd, state, WM_NCACTIVATE, wParam, -1);
    if (wParam || result) state.active = wParam != FALSE;
    RepaintFrame(hwnd, state);
    return result;
}

void SetHover(HWND hwnd, WindowSkin& state, skin::Button hover) {
    if (state.hover == hover) return;
    state.hover = hover;
    RepaintFrame(hwnd, state);
}

void OnNcMouseMove(HWND hwnd, WindowSkin& state, WPARAM hitCode) {
    SetHover(hwnd, state, skin::ButtonForHit(static_cast<int>(hitCode)));
    if (!state.leaveTracked) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE | TME_NONCLIENT, hwnd, 0};
        state.leaveTracked = TrackMouseEvent(&track) != FALSE;
    }
}

void OnNcMouseLeave(HWND hwnd, WindowSkin& state) {
    state.leaveTracked = false;
    SetHover(hwnd, state, skin::Button::None);
}

// The window menu at a screen point, its entries as the system's caption leaves them in the window's
// state; the chosen command is sent as the system's menu would send it, with commandLParam.
void OpenWindowMenu(HWND hwnd, WindowSkin& state, POINT at, LPARAM commandLParam) {
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    if (!menu) return;
    const skin::WindowMenuEntries entries = skin::EntriesFor(FrameStyleOf(hwnd, false));
    const std::pair<UINT, bool> states[] = {{SC_RESTORE, entries.restore},   {SC_MOVE, entries.move},
                                            {SC_SIZE, entries.size},         {SC_MINIMIZE, entries.minimise},
                                            {SC_MAXIMIZE, entries.maximise}};
    for (const auto& [entry, enabled] : states)
        EnableMenuItem(menu, entry, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    const UINT command = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, 0, hwnd, nullptr));
    if (IsWindow(hwnd)) RepaintFrame(hwnd, state);
    // The command may destroy the window: nothing of its state is touched after it.
    if (command != 0) SendMessageW(hwnd, WM_SYSCOMMAND, command, commandLParam);
}

// Below the caption's icon (its left end when there is none), maximised or not, as for Alt+Space.
void OpenWindowMenuUnderIcon(HWND hwnd, WindowSkin& state) {
    const std::optional<Frame> frame = FrameOf(hwnd);
    if (!frame) return;
    const skin::FrameLayout& layout = frame->layout;
    const int left = layout.icon.Empty() ? layout.left : layout.icon.left;
    OpenWindowMenu(hwnd, state, {frame->origin.x + left, frame->origin.y + layout.caption.bottom}, 0);
}

// True when the press was the skin's to handle.
bool OnNcLeftButtonDown(HWND hwnd, WindowSkin& state, UINT message, WPARAM hitCode, LPARAM lParam) {
    if (hitCode == HTSYSMENU && message == WM_NCLBUTTONDOWN) {
        // The default handling would paint the system's icon over the skin before opening the menu; its
        // menu loop keeps a double-click on the icon closing the window.
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU + HTSYSMENU, lParam);
        if (IsWindow(hwnd)) RepaintFrame(hwnd, state);
        return true;
    }
    const skin::Button button = skin::ButtonForHit(static_cast<int>(hitCode));
    if (button == skin::Button::None) return false;
    const skin::Button chosen = TrackButtonPress(hwnd, state, button);
    // The command may destroy the window: nothing of its state is touched after it.
    if (chosen != skin::Button::None) SendMessageW(hwnd, WM_SYSCOMMAND, CommandOf(hwnd, chosen), lParam);
    return true;
}

// The press that opens the window menu on its release, as a system caption does; the default
// handling would judge the release by the system's frame, which is not the skin's.
bool OnNcRightButton(HWND hwnd, WindowSkin& state, UINT message, WPARAM hitCode, LPARAM lParam) {
    if (hitCode != HTCAPTION && hitCode != HTSYSMENU) return false;
    if (message == WM_NCRBUTTONDOWN) return true;
    OpenWindowMenu(hwnd, state, {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}, lParam);
    return true;
}

// Alt+Space: the default handling would place the menu by the system's caption, which a maximised
// skinned window does not have where the system thinks.
bool OnSystemCommand(HWND hwnd, WindowSkin& state, WPARAM command, LPARAM lParam) {
    if ((command & 0xFFF0) != SC_KEYMENU || lParam != VK_SPACE) return false;
    if (!(GetWindowLongW(hwnd, GWL_STYLE) & WS_SYSMENU)) return false;
    OpenWindowMenuUnderIcon(hwnd, state);
    return true;
}

// A window that changes size under a resting pointer (maximised or restored by its button, say) gets
// no mouse message to tell it which button the pointer is over now.
LRESULT OnPositionChanged(HWND hwnd, WindowSkin& state, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CallOriginal(hwnd, state, WM_WINDOWPOSCHANGED, wParam, lParam);
    const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
    if (position && !(position->flags & SWP_NOSIZE) && IsWindow(hwnd)) {
        POINT cursor{};
        GetCursorPos(&cursor);
        SetHover(hwnd, state, WindowFromPoint(cursor) == hwnd ? ButtonUnder(hwnd, cursor) : skin::Button::None);
    }
    return result;
}

LRESULT OnCaptionChanged(HWND hwnd, WindowSkin& state, UINT message, WPARAM wParam, LPARAM lParam) {
    // The default handling paints the system's caption at once; the skin's goes straight over it.
    const LRESULT result = CallOriginal(hwnd, state, message, wParam, lParam);
    state.painted.reset();
    RepaintFrame(hwnd, state);
    return result;
}

LRESULT OnGetMinMaxInfo(HWND hwnd, WindowSkin& state, LPARAM lParam) {
    const LRESULT result = CallOriginal(hwnd, state, WM_GETMINMAXINFO, 0, lParam);
    // A maximised window fills its monitor's work area exactly, frame and all, instead of hiding the
    // system's frame thickness beyond the screen edges.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor)) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMaxPosition = {monitor.rcWork.left - monitor.rcMonitor.left, monitor.rcWork.top - monitor.rcMonitor.top};
        info->ptMaxSize = {monitor.rcWork.right - monitor.rcWork.left, monitor.rcWork.bottom - monitor.rcWork.top};
    }
    return result;
}

LRESULT OnPrint(HWND hwnd, WindowSkin& state, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CallOriginal(hwnd, state, WM_PRINT, wParam, lParam & ~PRF_NONCLIENT);
    if ((lParam & PRF_NONCLIENT) && (!(lParam & PRF_CHECKVISIBLE) || IsWindowVisible(hwnd)))
        PaintNonClient(hwnd, state, reinterpret_cast<HDC>(wParam));
    return result;
}

void ForgetWindow(HWND hwnd) {
    std::lock_guard guard(library.lock);
    library.windows.erase(std::remove(library.windows.begin(), library.windows.end(), hwnd), library.windows.end());
}

LRESULT OnNcDestroy(HWND hwnd, WindowSkin* state, WPARAM wParam, LPARAM lParam) {
    const WNDPROC original = state->original;
    ForgetWindow(hwnd);
    RemovePropW(hwnd, kStateProperty);
    delete state;
    return CallWindowProcW(original, hwnd, WM_NCDESTROY, wParam, lParam);
}

LRESULT CALLBACK SkinnedWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowSkin* state = StateOf(hwnd);
    if (!state) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) return OnNcDestroy(hwnd, state, wParam, lParam);
    if (!HasSkinnedFrame(hwnd)) return CallOriginal(hwnd, *state, message, wParam, lParam);
    switch (message) {
    case WM_NCCALCSIZE: return OnNcCalcSize(wParam, lParam);
    case WM_NCPAINT: RepaintFrame(hwnd, *state); return 0;
    case WM_NCACTIVATE: return OnNcActivate(hwnd, *state, wParam);
    case WM_NCHITTEST: return OnNcHitTest(hwnd, lParam);
    case WM_NCMOUSEMOVE: OnNcMouseMove(hwnd, *state, wParam); break;
    case WM_NCMOUSELEAVE: OnNcMouseLeave(hwnd, *state); break;
    case WM_MOUSEMOVE: SetHover(hwnd, *state, skin::Button::None); break;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        if (OnNcLeftButtonDown(hwnd, *state, message, wParam, lParam)) return 0;
        break;
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
        if (OnNcRightButton(hwnd, *state, message, wParam, lParam)) return 0;
        break;
    case WM_SETTEXT:
    case WM_SETICON: return OnCaptionChanged(hwnd, *state, message, wParam, lParam);
    case WM_SYSCOMMAND:
        if (OnSystemCommand(hwnd, *state, wParam, lParam)) return 0;
        break;
    case WM_WINDOWPOSCHANGED: return OnPositionChanged(hwnd, *state, wParam, lParam);
    case WM_EXITMENULOOP: RepaintFrame(hwnd, *state); break;
    case WM_GETMINMAXINFO: return OnGetMinMaxInfo(hwnd, *state, lParam);
    case WM_PRINT: return OnPrint(hwnd, *state, wParam, lParam);
    case kDrawThemedCaption:
    case kDrawThemedFrame: return 0;
    }
    return CallOriginal(hwnd, *state, message, wParam, lParam);
}

// Windows 7 and later would otherwise compose their own frame over the skin's.
void TurnOffComposedFrame(HWND hwnd) {
    SetWindowAttribute setAttribute = nullptr;
    {
        std::lock_guard guard(library.lock);
        if (!library.dwmLookedUp) {
            library.dwmLookedUp = true;
            wchar_t path[MAX_PATH];
            const UINT length = GetSystemDirectoryW(path, MAX_PATH);
            // Kept loaded for the process's life: one module, looked up once.
            HMODULE dwm = length > 0 && length < MAX_PATH - 12
                              ? LoadLibraryW((std::wstring(path, length) + L"\\dwmapi.dll").c_str())
                              : nullptr;
            if (dwm)
                library.setWindowAttribute = reinterpret_cast<SetWindowAttribute>(
                    reinterpret_cast<void*>(GetProcAddress(dwm, "DwmSetWindowAttribute")));
        }
        setAttribute = library.setWindowAttribute;
    }
    constexpr DWORD kNonClientRenderingPolicy = 2;  // DWMWA_NCRENDERING_POLICY
    const int disabled = 1;                         // DWMNCRP_DISABLED
    if (setAttribute) setAttribute(hwnd, kNonClientRenderingPolicy, &disabled, sizeof disabled);
}

// True when the window is new to the skin.
bool SubclassWindow(HWND hwnd) {
    if (StateOf(hwnd)) return false;
    auto* state = new WindowSkin;
    state->active = GetActiveWindow() == hwnd;
    if (!SetPropW(hwnd, kStateProperty, state)) {
        delete state;
        return false;
    }
    state->original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SkinnedWindowProc)));
    {
        std::lock_guard guard(library.lock);
        library.windows.push_back(hwnd);
    }
    TurnOffComposedFrame(hwnd);
    return true;
}

// At creation: an overlapped window always gets a caption, whatever style it asked for.
bool WantsSkin(LONG style, HWND parent) {
    if (style & WS_CHILD || parent == HWND_MESSAGE) return false;
    return (style & WS_CAPTION) == WS_CAPTION || !(style & WS_POPUP);
}

LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        const CREATESTRUCTW* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
        if (WantsSkin(create->style, create->hwndParent)) SubclassWindow(reinterpret_cast<HWND>(wParam));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL CALLBACK SkinExistingWindow(HWND hwnd, LPARAM) {
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    if (!(style & WS_CHILD) && (style & WS_CAPTION) == WS_CAPTION) SubclassWindow(hwnd);
    return TRUE;
}

void WatchThreadWindows() {
    const DWORD thread = GetCurrentThreadId();
    {
        std::lock_guard guard(library.lock);
        // Hooked afresh on every attach: a hook of an ended thread whose id came back is gone already.
        auto& hooks = library.hooks;
        const auto old = std::find_if(hooks.begin(), hooks.end(), [thread](const auto& hook) { return hook.first == thread; });
        if (old != hooks.end()) {
            UnhookWindowsHookEx(old->second);
            hooks.erase(old);
        }
        if (HHOOK hook = SetWindowsHookExW(WH_CBT, CreationHook, thisModule, thread)) hooks.emplace_back(thread, hook);
    }
    EnumThreadWindows(thread, SkinExistingWindow, 0);
}

// Once windows hold our procedure the library must outlive them: code above us in a window's chain
// keeps our address, and a fatal error may free libraries while the tool's window still exists.
void KeepLibraryLoaded() {
    HMODULE pinned = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&KeepLibraryLoaded), &pinned);
}

// Frames are recomputed (the skin's metrics may differ) without blocking on another thread's windows.
void RefreshFrames(bool recompute) {
    const DWORD thread = GetCurrentThreadId();
    for (HWND hwnd : SkinnedWindows()) {
        if (!recompute) {
            RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
            continue;
        }
        const UINT async = GetWindowThreadProcessId(hwnd, nullptr) == thread ? 0 : SWP_ASYNCWINDOWPOS;
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | async);
    }
}

}  // namespace

extern "C" int WINAPI SkinH_SetAero(int on) {
    if (on != 0 && on != 1) return static_cast<int>(skin::SkinError::BadValue);
    library.aero.store(on == 1);
    RefreshFrames(false);
    return 0;
}

// The password and the three trailing values are reserved: our skins are not encrypted or tinted.
extern "C" int WINAPI SkinH_AttachRes(const void* data, int size, const char*, int, int, int) {
    if (!data || size <= 0) return static_cast<int>(skin::SkinError::NoData);
    skin::ParsedSkin parsed = skin::ParseSkin(data, static_cast<std::size_t>(size));
    if (parsed.error != skin::SkinError::None) return static_cast<int>(parsed.error);
    {
        std::lock_guard guard(library.lock);
        library.skin = std::make_shared<const skin::Skin>(std::move(parsed.skin));
    }
    KeepLibraryLoaded();
    WatchThreadWindows();
    RefreshFrames(true);
    return 0;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        thisModule = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}
