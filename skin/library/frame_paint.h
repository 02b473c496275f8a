#pragma once
// Paints a skinned frame into 32-bit pixels (blue in the low byte, as a top-down DIB section). Text and
// the icon are left to GDI; everything else is computed here, anti-aliased, without a window.

#include <cstdint>
#include <vector>

#include "skin/library/frame_layout.h"
#include "skin/library/skin_format.h"

namespace skin {

// A piece of the window: pixel (i, j) of the canvas is window pixel (originX + i, originY + j).
struct Canvas {
    std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int originX = 0, originY = 0;
    std::uint32_t& at(int x, int y) { return pixels[(y - originY) * width + (x - originX)]; }
    bool Holds(int x, int y) const {
        return x >= originX && y >= originY && x < originX + width && y < originY + height;
    }
};

struct FrameLook {
    bool active = true;
    bool aero = false;
    Button hover = Button::None;
    ButtonPress press;
    bool maximised = false;  // the maximise button shows the restore glyph
};

// The frame, the caption and the buttons; client pixels are not touched.
void PaintFrame(const Skin& skin, const FrameLayout& layout, const FrameLook& look, Canvas& canvas);

// Spreads a coverage mask (one byte a pixel, the canvas's size) into a soft halo and lays it under what
// comes next in the glow colour.
void PaintGlow(Canvas& canvas, std::vector<std::uint8_t> mask, Rgba colour, int radius);

// Icon pixels with premultiplied alpha (alpha in the high byte), side x side, rows top to bottom.
struct IconPixels {
    int side = 0;
    std::vector<std::uint32_t> pixels;
};
// Averages each factor x factor block into one pixel: a smooth smaller icon from a larger one.
IconPixels ShrinkIcon(const IconPixels& icon, int factor);
// Lays the icon over the canvas with its top-left corner at window point (x, y).
void PaintIcon(Canvas& canvas, const IconPixels& icon, int x, int y);

std::uint32_t PackPixel(Rgba colour);
Rgba UnpackPixel(std::uint32_t pixel);
// Lays colour over the pixel with the colour's alpha scaled by coverage (0..1).
void Blend(std::uint32_t& pixel, Rgba colour, double coverage);
Rgba Mix(Rgba from, Rgba to, double t);

}  // namespace skin
