/*
 * Draws a window frame in plain arithmetic on 32-bit pixels held in memory. PaintFrame writes
 * opaque background for every frame pixel the canvas covers, then blends the buttons over it, each
 * one built from distances to its face's outline and to its glyph's strokes. Shapes, gradients and
 * textures reach a pixel through Blend, which mixes by coverage and leaves the result opaque.
 * PaintIcon and PaintGlow also blend over what the canvas already holds, so they belong after
 * PaintFrame, which would overwrite them. No state is kept between calls.
 */
#include "skin/library/frame_paint.h"

#include <algorithm>
#include <cmath>

namespace skin {
namespace {

constexpr Rgba kWhite{255, 255, 255, 255};

double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

struct Point {
    double x, y;
};
struct Segment {
    Point a, b;
};

// Coverage of a pixel centre by a stroke of half-width h along the segment (round caps).
double StrokeCoverage(Point p, const Segment& s, double halfWidth) {
    // Projects the point onto the segment and measures to the nearest place on it; a segment of no
    // length counts as its start point. The extra 0.5 spreads the edge over one pixel: with a
    // half-width of 0.5 a centre on the line gets 1, one half a pixel away 0.5, and one a whole
    // pixel away 0.
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double lengthSquared = dx * dx + dy * dy;
    double t = lengthSquared > 0 ? ((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / lengthSquared : 0;
    t = Clamp01(t);
    const double ex = p.x - (s.a.x + t * dx), ey = p.y - (s.a.y + t * dy);
    return Clamp01(halfWidth + 0.5 - std::sqrt(ex * ex + ey * ey));
}

// Signed distance from a point to a rounded box (negative inside).
double RoundedBoxDistance(Point p, const Box& box, double radius) {
    const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    // The half-extents of the box that remains once the radius is taken off. They stay at zero or
    // above only while the radius is at most half the shorter side, which FaceRadius sees to.
    const double hx = box.Width() / 2.0 - radius, hy = box.Height() / 2.0 - radius;
    const double qx = std::abs(p.x - cx) - hx, qy = std::abs(p.y - cy) - hy;
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    // The first term counts only outside that inner box, the second only inside it. For a box 20
    // wide and high with radius 0, a centre half a pixel inside an edge gives -0.5.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - radius;
}

Rgba ColourOf(const Skin& skin, SkinColour which) { return skin.colours[which]; }

// The shape a button's face fills: round faces are circles centred in the button's box.
Box FaceBox(const Box& button, ButtonShape shape) {
    if (shape != ButtonShape::Round) return button;
    // A 30 x 20 button gives a 20 x 20 face set in by 5 on the left and right.
    const int side = std::min(button.Width(), button.Height());
    const int left = button.left + (button.Width() - side) / 2, top = button.top + (button.Height() - side) / 2;
    return {left, top, left + side, top + side};
}

double FaceRadius(const Box& face, const SkinMetrics& m) {
    switch (m.buttonShape) {
    case ButtonShape::Square: return 0;
    case ButtonShape::Round: return face.Width() / 2.0;
    case ButtonShape::Rounded: break;
    }
    // Capped at half the shorter side, so that a large radius on a small button ends in a
    // semicircle instead of a broken outline.
    return std::min<double>(m.buttonRadius, std::min(face.Width(), face.Height()) / 2.0);
}

// Glyph strokes in pixel-centre coordinates, so that one-pixel lines fall on whole pixels.
std::vector<Segment> GlyphStrokes(Button button, const Box& box, bool maximised) {
    // The glyph takes 40% of the shorter side: a 30 x 20 box gives 8 pixels, starting 11 from the
    // left and 6 from the top. The floor of 6 keeps the two windows of the restore glyph, offset
    // by 2, apart.
    const int side = std::max(6, static_cast<int>(std::lround(std::min(box.Width(), box.Height()) * 0.40)));
    const double x0 = box.left + (box.Width() - side) / 2 + 0.5, y0 = box.top + (box.Height() - side) / 2 + 0.5;
    // One less than the side, because both ends are pixel centres: 8 pixels span a distance of 7.
    const double x1 = x0 + side - 1, y1 = y0 + side - 1;
    switch (button) {
    case Button::Close: return {{{x0, y0}, {x1, y1}}, {{x1, y0}, {x0, y1}}};
    case Button::Minimise: return {{{x0, y1}, {x1, y1}}};
    case Button::Maximise:
        if (!maximised)
            return {{{x0, y0}, {x1, y0}}, {{x0, y0 + 1}, {x1, y0 + 1}}, {{x0, y0}, {x0, y1}},
                    {{x1, y0}, {x1, y1}}, {{x0, y1}, {x1, y1}}};
        // Restore: a front window with a second one behind it, up and to the right.
        return {{{x0, y0 + 2}, {x1 - 2, y0 + 2}}, {{x0, y0 + 2}, {x0, y1}}, {{x1 - 2, y0 + 2}, {x1 - 2, y1}},
                {{x0, y1}, {x1 - 2, y1}}, {{x0 + 2, y0}, {x1, y0}}, {{x0 + 2, y0}, {x0 + 2, y0 + 2}},
                {{x1, y0}, {x1, y1 - 2}}, {{x1 - 2, y1 - 2}, {x1, y1 - 2}}};
    case Button::None: break;
    }
    return {};
}

// A face with alpha 0 is not painted at all, and its ring is left out with it.
struct ButtonColours {
    Rgba face;
    Rgba glyph;
    bool ring;
};

ButtonColours ColoursOfButton(const Skin& skin, const FrameLayout& layout, const FrameLook& look, Button button) {
    const int i = static_cast<int>(button);
    const bool close = button == Button::Close;
    const Rgba idleFace = (skin.metrics.flags & kFlagIdleFaces) ? ColourOf(skin, kButtonFace) : Rgba{0, 0, 0, 0};
    // Tested before press and hover, so that a disabled button never lights up.
    if (!layout.enabled[i]) return {idleFace, ColourOf(skin, kGlyphInactive), false};
    const bool pressed = look.press.armed == button && look.press.over;
    // While a button is armed, it alone stays lit, even with the pointer dragged off it, and the
    // others ignore the pointer. Pressed colours come back when the pointer returns to it.
    const bool hovered = look.press.armed == Button::None ? look.hover == button : look.press.armed == button;
    if (pressed)
        return {ColourOf(skin, close ? kClosePressed : kButtonPressed),
                ColourOf(skin, close ? kCloseGlyphHover : kGlyphPressed), true};
    if (hovered)
        return {ColourOf(skin, close ? kCloseHover : kButtonHover), ColourOf(skin, close ? kCloseGlyphHover : kGlyphHover),
                true};
    return {idleFace, ColourOf(skin, look.active ? kGlyph : kGlyphInactive), false};
}

void PaintButton(const Skin& skin, const FrameLayout& layout, const FrameLook& look, Button button, Canvas& canvas) {
    const Box& box = layout.buttons[static_cast<int>(button)];
    if (box.Empty()) return;
    const ButtonColours colours = ColoursOfButton(skin, layout, look, button);
    const Box face = FaceBox(box, skin.metrics.buttonShape);
    const double radius = FaceRadius(face, skin.metrics);
    const Rgba ring = ColourOf(skin, kButtonBorder);
    const std::vector<Segment> strokes = GlyphStrokes(button, box, look.maximised);
    // The skin gives the full stroke width in tenths of a pixel, so 20 halves it as well: a value
    // of 10 makes half a pixel, a line one pixel wide.
    const double halfStroke = skin.metrics.glyphStroke / 20.0;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            // The canvas may cover only part of the window; x and y are window coordinates.
            if (!canvas.Holds(x, y)) continue;
            std::uint32_t& pixel = canvas.at(x, y);
            const Point centre{x + 0.5, y + 0.5};
            if (colours.face.a > 0) {
                // A centre half a pixel inside the outline is fully covered, one on the outline
                // half covered.
                const double distance = RoundedBoxDistance(centre, face, radius);
                const double inside = Clamp01(0.5 - distance);
                // A faint sheen fading out by the middle of the face.
                const double t = (y - face.top) / static_cast<double>(std::max(1, face.Height()));
                Blend(pixel, Mix(colours.face, kWhite, 0.14 * std::max(0.0, 1 - 2 * t)), inside);
                // The face's coverage less that of the same face drawn in by one pixel leaves a
                // ring one pixel wide: at distance -0.5 it is 1 - 0, at -1.5 it is 1 - 1.
                if (colours.ring && ring.a > 0) Blend(pixel, ring, inside - Clamp01(-0.5 - distance));
            }
            double glyph = 0;
            // The strongest stroke counts, not the sum, so crossing or touching strokes do not
            // show darker where they meet.
            for (const Segment& s : strokes) glyph = std::max(glyph, StrokeCoverage(centre, s, halfStroke));
            if (glyph > 0) Blend(pixel, colours.glyph, glyph);
        }
    }
}

Rgba CaptionPixel(const Skin& skin, const FrameLook& look, int x, int y) {
    const int height = skin.metrics.caption;
    const Rgba top = ColourOf(skin, look.active ? kCaptionTop : kInactiveCaptionTop);
    const Rgba bottom = ColourOf(skin, look.active ? kCaptionBottom : kInactiveCaptionBottom);
    // Row 0 belongs to the outline, so the gradient runs from row 1 to the last row: with a
    // caption of 30, row 1 gives 0 and row 29 gives 28 / 28.
    Rgba colour = Mix(top, bottom, (y - 1) / static_cast<double>(std::max(1, height - 2)));
    colour.a = 255;
    std::uint32_t pixel = PackPixel(colour);
    if (skin.captionTexture) {
        const SkinImage& texture = *skin.captionTexture;
        // The texture repeats from the window's top left corner and must be at least one pixel
        // each way. Its alpha is taken from the raw texel below, since UnpackPixel reports 255 for
        // every pixel.
        const std::uint32_t texel = texture.pixels[(y % texture.height) * texture.width + x % texture.width];
        const Rgba tex = UnpackPixel(texel);
        Blend(pixel, {tex.r, tex.g, tex.b, 255}, (texel >> 24) / 255.0);
    }
    // Glass: a sheen over the upper half with a clear edge at the middle, and in Aero a soft
    // reflection rising from the bottom.
    const double gloss = look.aero ? std::min(1.0, skin.metrics.gloss / 100.0 * 0.5 + 0.3) : skin.metrics.gloss / 100.0;
    const int half = height / 2;
    // The sheen falls from half the gloss at the top towards 0.30 of it and stops at the middle
    // row, which makes the clear edge. With a half of 0 the test fails first, so nothing is
    // divided by zero.
    if (y < half) Blend(pixel, kWhite, gloss * (0.30 + 0.20 * (1.0 - y / static_cast<double>(half))));
    if (look.aero && y > height * 0.6) Blend(pixel, kWhite, 0.12 * (y - height * 0.6) / (height * 0.4));
    // The first row under the outline; drawn after the gloss so that the sheen does not wash it
    // out.
    if (y == 1) {
        Rgba highlight = ColourOf(skin, kCaptionHighlight);
        if (look.aero) highlight.a = static_cast<std::uint8_t>(std::min(255, highlight.a + 70));
        Blend(pixel, highlight, 1.0);
    }
    if (y == height - 1 && (skin.metrics.flags & kFlagSeparator)) Blend(pixel, ColourOf(skin, kCaptionSeparator), 1.0);
    return UnpackPixel(pixel);
}

// Blurs count values of the mask, step apart from first, with a box of 2 * radius + 1.
void BoxBlurLine(std::vector<std::uint8_t>& mask, std::size_t first, std::size_t step, int count, int radius,
                 std::vector<int>& line) {
    // Sums are taken from this copy, because the mask is overwritten on the way. The line must
    // have room for count values.
    for (int i = 0; i < count; ++i) line[i] = mask[first + i * step];
    for (int i = 0; i < count; ++i) {
        int sum = 0;
        for (int k = std::max(0, i - radius); k <= std::min(count - 1, i + radius); ++k) sum += line[k];
        // Always divided by the full box, so places past the ends count as zero and the blur fades
        // there. A lone 255 with radius 1 becomes 85 in three places.
        mask[first + i * step] = static_cast<std::uint8_t>(sum / (2 * radius + 1));
    }
}

}  // namespace

std::uint32_t PackPixel(Rgba c) {
    // Blue is the lowest byte and the top byte stays 0: alpha is dropped, as a painted pixel is
    // opaque.
    return static_cast<std::uint32_t>(c.b) | (static_cast<std::uint32_t>(c.g) << 8) | (static_cast<std::uint32_t>(c.r) << 16);
}

Rgba UnpackPixel(std::uint32_t p) {
    return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p), 255};
}

Rgba Mix(Rgba from, Rgba to, double t) {
    t = Clamp01(t);
    // Half away from zero, as lround, for a value that is never negative; a call into the C library
    // for every channel of every pixel made a frame cost milliseconds under Wine.
    auto channel = [t](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a + (b - a) * t + 0.5); };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), channel(from.a, to.a)};
}

void Blend(std::uint32_t& pixel, Rgba colour, double coverage) {
    // The colour's own alpha scales the coverage: alpha 128 at coverage 0.5 mixes in about a
    // quarter of the colour.
    const double alpha = Clamp01(coverage) * colour.a / 255.0;
    if (alpha <= 0) return;
    pixel = PackPixel(Mix(UnpackPixel(pixel), {colour.r, colour.g, colour.b, 255}, alpha));
}

void PaintFrame(const Skin& skin, const FrameLayout& layout, const FrameLook& look, Canvas& canvas) {
    const Box client = layout.client();
    const Rgba outline = ColourOf(skin, kOutline), frame = ColourOf(skin, kFrame), inner = ColourOf(skin, kFrameInner);
    // Only the overlap of window and canvas is walked, so a canvas for one strip of the frame
    // costs no more than that strip.
    const int x0 = std::max(0, canvas.originX), x1 = std::min(layout.width, canvas.originX + canvas.width);
    const int y0 = std::max(0, canvas.originY), y1 = std::min(layout.height, canvas.originY + canvas.height);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // The client area's pixels are left as they were.
            if (client.Contains(x, y)) continue;
            const int edge = std::min({x, y, layout.width - 1 - x, layout.height - 1 - y});
            Rgba colour;
            // The order decides the corners: the outline runs around everything, then the caption
            // takes its full width, and only below it do the sides and bottom show. With a border
            // of 4, edge 3 is the inner line beside the client area; a border of 1 has the outline
            // alone.
            if (edge == 0) colour = outline;
            else if (y < layout.top) colour = CaptionPixel(skin, look, x, y);
            else if (edge == layout.bottom - 1 && layout.bottom >= 2) colour = inner;
            else colour = frame;
            canvas.at(x, y) = PackPixel(colour);
        }
    }
    for (Button button : {Button::Close, Button::Maximise, Button::Minimise}) PaintButton(skin, layout, look, button, canvas);
}

IconPixels ShrinkIcon(const IconPixels& icon, int factor) {
    // A side that the factor does not divide comes back at its old size, so callers must go by the
    // result's side.
    if (factor <= 1 || icon.side % factor != 0) return icon;
    IconPixels small{icon.side / factor, {}};
    small.pixels.resize(static_cast<std::size_t>(small.side) * small.side);
    const int area = factor * factor;
    for (int y = 0; y < small.side; ++y) {
        for (int x = 0; x < small.side; ++x) {
            int sum[4] = {};
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) {
                    const std::uint32_t p = icon.pixels[(y * factor + dy) * icon.side + x * factor + dx];
                    for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xFF;
                }
            std::uint32_t packed = 0;
            // A rounded average of each byte, alpha included: alphas 255, 255, 0 and 0 give (510 +
            // 2) / 4 = 128. Averaging colours this way is right for premultiplied pixels, the kind
            // PaintIcon takes.
            for (int c = 0; c < 4; ++c) packed |= static_cast<std::uint32_t>((sum[c] + area / 2) / area) << (8 * c);
            small.pixels[y * small.side + x] = packed;
        }
    }
    return small;
}

void PaintIcon(Canvas& canvas, const IconPixels& icon, int x0, int y0) {
    for (int y = 0; y < icon.side; ++y) {
        for (int x = 0; x < icon.side; ++x) {
            if (!canvas.Holds(x0 + x, y0 + y)) continue;
            const std::uint32_t p = icon.pixels[y * icon.side + x];
            const int alpha = static_cast<int>(p >> 24);
            if (alpha == 0) continue;
            std::uint32_t& pixel = canvas.at(x0 + x, y0 + y);
            std::uint32_t out = 0;
            for (int c = 0; c < 3; ++c) {
                const int under = (pixel >> (8 * c)) & 0xFF, over = (p >> (8 * c)) & 0xFF;
                // The icon's colours are already multiplied by their alpha, so only what lies
                // beneath is scaled: 100 at alpha 128 over 200 gives 100 + 100 = 200. The cap
                // keeps a channel from spilling into the next one.
                out |= static_cast<std::uint32_t>(std::min(255, over + (under * (255 - alpha) + 127) / 255)) << (8 * c);
            }
            pixel = out;
        }
    }
}

void PaintGlow(Canvas& canvas, std::vector<std::uint8_t> mask, Rgba colour, int radius) {
    const int w = canvas.width, h = canvas.height;
    // The mask holds one byte for each canvas pixel, row by row; with another size or no radius
    // nothing is drawn. It is passed by value because the blur works in place.
    if (mask.size() != static_cast<std::size_t>(w) * h || radius <= 0) return;
    std::vector<int> line(std::max(w, h));
    // Two box blurs in each direction come close to a Gaussian.
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < h; ++y) BoxBlurLine(mask, static_cast<std::size_t>(y) * w, 1, w, radius, line);
        for (int x = 0; x < w; ++x) BoxBlurLine(mask, x, w, h, radius, line);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (mask[y * w + x]) Blend(canvas.pixels[y * w + x], colour, std::min(1.0, mask[y * w + x] * 2.4 / 255.0));
}

}  // namespace skin
