#include "skin/library/frame_layout.h"

#include <algorithm>

namespace skin {
namespace {

// The corners of a sizable frame reach this far along each edge, as the system's do.
constexpr int kCornerGrip = 12;

int Index(Button button) { return static_cast<int>(button); }

}  // namespace

FrameLayout LayoutFrame(const SkinMetrics& m, const FrameStyle& style, int width, int height) {
    FrameLayout layout;
    layout.width = width;
    layout.height = height;
    layout.left = layout.right = layout.bottom = m.border;
    layout.top = m.caption;
    layout.caption = {0, 0, width, m.caption};

    // Buttons sit right to left from the close button, centred in the band below the top edge.
    const int buttonTop = m.border + (m.caption - m.border - m.buttonHeight) / 2;
    int right = width - m.buttonMargin;
    auto place = [&](Button button, bool enabled) {
        layout.buttons[Index(button)] = {right - m.buttonWidth, buttonTop, right, buttonTop + m.buttonHeight};
        layout.enabled[Index(button)] = enabled;
        right -= m.buttonWidth + m.buttonGap;
    };
    if (style.systemMenu) {
        place(Button::Close, !style.closeDisabled);
        // As the system does: with either box both buttons show, the missing one disabled.
        if (style.minimiseBox || style.maximiseBox) {
            place(Button::Maximise, style.maximiseBox);
            place(Button::Minimise, style.minimiseBox);
        }
    }
    const int buttonsLeft = right + m.buttonGap;

    int titleLeft = m.iconMargin;
    if (style.systemMenu && style.hasIcon && m.iconSize > 0) {
        const int iconTop = m.border + (m.caption - m.border - m.iconSize) / 2;
        layout.icon = {m.iconMargin, iconTop, m.iconMargin + m.iconSize, iconTop + m.iconSize};
        titleLeft = layout.icon.right + m.titleGap;
    }
    // A centred title is centred in this span too: centring it on a narrow window would cut it short.
    layout.title = {titleLeft, m.border, std::max(titleLeft, buttonsLeft - m.titleGap), m.caption};
    return layout;
}

int HitTest(const FrameLayout& layout, const FrameStyle& style, int x, int y) {
    if (x < 0 || y < 0 || x >= layout.width || y >= layout.height) return kHitNowhere;
    if (layout.client().Contains(x, y)) return kHitClient;
    if (style.sizable && !style.maximised) {
        // The top edge grips as wide as the sides, not as tall as the caption.
        const bool west = x < layout.left, east = x >= layout.width - layout.right;
        const bool north = y < layout.left, south = y >= layout.height - layout.bottom;
        const bool nearWest = x < kCornerGrip, nearEast = x >= layout.width - kCornerGrip;
        const bool nearNorth = y < kCornerGrip, nearSouth = y >= layout.height - kCornerGrip;
        if ((north && nearWest) || (west && nearNorth)) return kHitTopLeft;
        if ((north && nearEast) || (east && nearNorth)) return kHitTopRight;
        if ((south && nearWest) || (west && nearSouth)) return kHitBottomLeft;
        if ((south && nearEast) || (east && nearSouth)) return kHitBottomRight;
        if (north) return kHitTop;
        if (south) return kHitBottom;
        if (west) return kHitLeft;
        if (east) return kHitRight;
    }
    static constexpr int kButtonHits[kButtonCount] = {kHitClose, kHitMaximise, kHitMinimise};
    for (int i = 0; i < kButtonCount; ++i)
        if (layout.buttons[i].Contains(x, y)) return kButtonHits[i];
    if (layout.icon.Contains(x, y)) return kHitSystemMenu;
    if (layout.caption.Contains(x, y)) return kHitCaption;
    return kHitBorder;
}

Button ButtonForHit(int hitCode) {
    switch (hitCode) {
    case kHitClose: return Button::Close;
    case kHitMaximise: return Button::Maximise;
    case kHitMinimise: return Button::Minimise;
    default: return Button::None;
    }
}

WindowMenuEntries EntriesFor(const FrameStyle& style) {
    const bool normal = !style.maximised;
    return {!normal, normal, normal && style.sizable, style.minimiseBox, style.maximiseBox && normal};
}

ButtonPress PressButton(Button button, const FrameLayout& layout) {
    if (button == Button::None || !layout.enabled[Index(button)]) return {};
    return {button, true};
}

ButtonPress MovePressed(ButtonPress press, Button under) {
    press.over = press.armed != Button::None && under == press.armed;
    return press;
}

Button ReleasePressed(ButtonPress press, Button under) {
    return press.armed != Button::None && under == press.armed ? press.armed : Button::None;
}

}  // namespace skin
