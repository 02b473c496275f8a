/*
 * Builds a complete Skin from one row of a constant table: the row holds a few choices, and the
 * sizes, the colours of each state and the caption tile are derived from them. BuiltInSkin checks
 * the number and hands the row to SkinFromPalette, which fills the metrics, then the colours, then
 * the texture. One test, whether the title text is dark, steers both the colours and the ink of
 * the texture. Nothing is kept between calls, and the skin's number seeds the pseudo-random tiles,
 * so a number gives the same skin each time.
 */
#include "skin/library/palettes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace skin {
namespace {

enum class Texture { None, Brushed, Stripes, Dots, Carbon, Noise, Waves, Grid };

// Style switches of a palette row.
constexpr unsigned kCentred = 1, kSeparator = 2, kIdleFaces = 4, kShadow = 8;

// Rows are filled by position, so the order of these fields is the order of the columns. A row too
// many does not compile, but a row too few would leave a zero-filled entry with a null name.
struct Palette {
    const char* name;
    // title has a second job: its brightness decides whether the caption counts as light, so a new
    // text colour can also flip the hovers, the shadow and the texture's ink.
    std::uint32_t captionTop, captionBottom, frame, accent, title, glyph;  // 0xRRGGBB
    Texture texture;
    ButtonShape shape;
    // Caption and border also set the buttons' height. In skin 2, 478 - 20 - 2 leaves the 456 rows
    // the panel needs, so neither number can change there alone.
    std::uint8_t caption, border, gloss;
    unsigned style;
    const char* font;
};

// kRounded and kRound are easy to mix up: the first is a button wider than it is high with corner
// radius 4, the second is exactly as wide as it is high.
constexpr ButtonShape kSquare = ButtonShape::Square, kRounded = ButtonShape::Rounded, kRound = ButtonShape::Round;
using T = Texture;

// Skin 2 is the tool's: deep indigo and gold to match the banner, a thin gold rule over the panel, and
// a caption low enough that the 243 x 478 panel's client is as high as its 240 x 456 picture box
// (one column narrower: a wider client would show a column of the window's white).
constexpr Palette kPalettes[kBuiltInSkinCount] = {
    {"Classic Steel", 0x5A7FB0, 0x2D5186, 0x3B5F94, 0x7FA8E0, 0xFFFFFF, 0xE6EEF8, T::Brushed, kRounded, 24, 3, 35, kShadow, "Tahoma"},
    {"Midnight Gold", 0x2B2070, 0x100B36, 0x18124C, 0xF2C14E, 0xFFE38A, 0xD8D2F4, T::None, kRounded, 20, 2, 24, kSeparator | kShadow, "Tahoma"},
    {"Graphite", 0x4A4E54, 0x2B2E33, 0x33363B, 0x8A9BB0, 0xF0F0F0, 0xC9CDD2, T::Carbon, kSquare, 24, 2, 12, kShadow, "Tahoma"},
    {"Emerald Night", 0x1E5A43, 0x0C2B20, 0x123A2C, 0x3DDC97, 0xE8FFF4, 0xBFE8D6, T::Noise, kRounded, 26, 2, 18, kSeparator, "Verdana"},
    {"Ruby", 0x8E1F2F, 0x4E0C17, 0x5F1320, 0xFF6B81, 0xFFF0F2, 0xF5C9D0, T::None, kRound, 25, 3, 30, kShadow, "Tahoma"},
    {"Ocean", 0x1F6FA8, 0x0B3D66, 0x0F4A7A, 0x5FC3FF, 0xFFFFFF, 0xDDEFFF, T::Waves, kRounded, 26, 3, 28, kShadow, "Tahoma"},
    {"Sandstone", 0xE9DCC3, 0xCDB992, 0xB8A27A, 0x8C6D3A, 0x3B2E1A, 0x5A4A30, T::Stripes, kSquare, 24, 3, 20, 0, "Georgia"},
    {"Snow", 0xF7F9FB, 0xDDE3EA, 0xC5CDD6, 0x4A90E2, 0x2A3340, 0x4A5563, T::None, kRounded, 26, 2, 10, kCentred, "Tahoma"},
    {"Amethyst", 0x6B3FA0, 0x3A1F63, 0x4A2A7A, 0xC08CFF, 0xFFFFFF, 0xE8DCFF, T::Dots, kRound, 25, 2, 26, kShadow, "Tahoma"},
    {"Copper", 0xB0683A, 0x6E3A1C, 0x7E4524, 0xFFB07A, 0xFFF4EA, 0xFFE2CC, T::Brushed, kRounded, 24, 3, 30, kShadow, "Verdana"},
    {"Forest", 0x3F6B3A, 0x213D1F, 0x2B4C28, 0x9BD770, 0xF2FFE8, 0xD6EBC8, T::Noise, kSquare, 24, 2, 16, kShadow, "Tahoma"},
    {"Slate Blue", 0x5E6E8C, 0x39445A, 0x444F66, 0xA9B8D9, 0xF5F7FF, 0xDCE3F2, T::Grid, kRounded, 24, 2, 18, 0, "Tahoma"},
    {"Crimson Carbon", 0x3A3A3A, 0x1A1A1A, 0x222222, 0xE53935, 0xFFFFFF, 0xCFCFCF, T::Carbon, kSquare, 26, 2, 10, kSeparator, "Tahoma"},
    {"Aqua Glass", 0x48C6EF, 0x1D8FC2, 0x2A7FA8, 0xB8F0FF, 0xFFFFFF, 0xF0FBFF, T::None, kRound, 27, 3, 55, kShadow, "Tahoma"},
    {"Rose Quartz", 0xF2B8C6, 0xD98AA0, 0xC77A90, 0x8E3B55, 0x4A1A2A, 0x6E2C42, T::Dots, kRounded, 24, 2, 30, 0, "Tahoma"},
    {"Olive", 0x7A7D3A, 0x4B4D1E, 0x585A26, 0xD6DA7A, 0xFFFFF0, 0xEEEFCF, T::None, kSquare, 23, 3, 20, kShadow, "Verdana"},
    {"Sunset", 0xE07A3F, 0xA8353E, 0x8E2F37, 0xFFD27A, 0xFFFFFF, 0xFFEBD6, T::Waves, kRounded, 26, 2, 30, kCentred | kShadow, "Tahoma"},
    {"Deep Sea", 0x0E4D64, 0x062530, 0x0A3442, 0x37D1C4, 0xE6FFFC, 0xB6E6E0, T::Noise, kRound, 26, 2, 16, kSeparator, "Tahoma"},
    {"Cobalt", 0x2450C8, 0x122A73, 0x173594, 0x7FA2FF, 0xFFFFFF, 0xDDE6FF, T::Stripes, kRounded, 25, 3, 28, kShadow, "Tahoma"},
    {"Mocha", 0x6B4F3F, 0x3E2C22, 0x4A352A, 0xD8B08C, 0xFFF3E6, 0xEBD8C6, T::Brushed, kSquare, 24, 2, 14, kShadow, "Georgia"},
    {"Lavender Mist", 0xE6E0F5, 0xC9BFE6, 0xB4A8D6, 0x6A4FB8, 0x2E2450, 0x4B3D7A, T::None, kRounded, 26, 2, 20, kCentred, "Tahoma"},
    {"Teal", 0x1F8A86, 0x0E4E4B, 0x135F5C, 0x7FF0E6, 0xF0FFFE, 0xCCF2EE, T::Grid, kRounded, 24, 2, 22, kShadow, "Verdana"},
    {"Obsidian", 0x202228, 0x0B0C0F, 0x131418, 0x6C7BFF, 0xE8EAF2, 0xB4B8C6, T::Carbon, kRounded, 26, 2, 12, kSeparator, "Tahoma"},
    {"Gold Leaf", 0xC9A24A, 0x8A6A1F, 0x7A5C1A, 0xFFF0B0, 0x2A1E05, 0x3A2A08, T::Brushed, kSquare, 24, 3, 35, 0, "Georgia"},
    {"Plum", 0x5E2750, 0x32122A, 0x421A38, 0xE07AC6, 0xFFEFFA, 0xF0CFE6, T::Dots, kRound, 25, 2, 20, kShadow, "Tahoma"},
    {"Arctic", 0xDDEFFB, 0xA9D3F0, 0x8FBFE3, 0x1E6FB8, 0x12304D, 0x24507A, T::Waves, kRounded, 26, 2, 30, 0, "Tahoma"},
    {"Charcoal Orange", 0x35373B, 0x1E1F22, 0x26282B, 0xFF8A2A, 0xF5F5F5, 0xC8C8C8, T::None, kSquare, 25, 2, 10, kSeparator, "Verdana"},
    {"Moss", 0x5A6B2E, 0x34401A, 0x3F4C20, 0xB8D45A, 0xF7FFE6, 0xE2EDC4, T::Noise, kRounded, 24, 3, 18, kShadow, "Tahoma"},
    {"Indigo", 0x3A3F9E, 0x1E2160, 0x272B78, 0x8F95FF, 0xFFFFFF, 0xDADCFF, T::Stripes, kRound, 26, 2, 26, kShadow, "Tahoma"},
    {"Terracotta", 0xB5563A, 0x7A2E1E, 0x8A3524, 0xFFB39C, 0xFFF6F2, 0xFFDDD2, T::Grid, kSquare, 24, 3, 22, kShadow, "Georgia"},
    {"Pearl", 0xF4F1EA, 0xDED8CB, 0xCCC4B3, 0x9C8A64, 0x3A342A, 0x5E5544, T::None, kRound, 25, 2, 25, kCentred, "Tahoma"},
    {"Navy Brass", 0x1F2D4A, 0x0E1626, 0x141F35, 0xD4A64A, 0xF0E6CC, 0xC9CFDC, T::Brushed, kRounded, 26, 3, 16, kSeparator | kShadow, "Georgia"},
    {"Jade", 0x3E9C7A, 0x1F5E48, 0x286E55, 0xA8F5D8, 0xFFFFFF, 0xE0FAF0, T::Waves, kRounded, 25, 2, 32, kShadow, "Tahoma"},
    {"Burgundy", 0x6E1A2E, 0x3C0C18, 0x4E1221, 0xE8A0B0, 0xFFF0F4, 0xF0D0D8, T::Carbon, kSquare, 24, 2, 14, kShadow, "Verdana"},
    {"Storm", 0x56606B, 0x2F363E, 0x3A424B, 0x9FB3C8, 0xEEF3F8, 0xD0DAE4, T::Noise, kRounded, 26, 2, 18, kCentred | kShadow, "Tahoma"},
    {"Lime", 0x8FCC48, 0x5A9A22, 0x4E7F22, 0xF0FFC8, 0x10240A, 0x1E3A10, T::None, kRound, 24, 2, 40, 0, "Verdana"},
    {"Cherry Blossom", 0xFBE4EC, 0xF0C0D2, 0xE3A6BE, 0xC2185B, 0x5A1030, 0x7A2046, T::Dots, kRound, 26, 2, 22, kCentred, "Tahoma"},
    {"Denim", 0x3B5B85, 0x22385A, 0x2A4468, 0x9CC0EE, 0xF4F8FF, 0xD8E4F4, T::Grid, kRounded, 25, 3, 20, kShadow, "Tahoma"},
    {"Ember", 0x4A1A10, 0x200A05, 0x2E0F08, 0xFF7A3D, 0xFFE2D2, 0xE8C0B0, T::Noise, kSquare, 26, 2, 14, kSeparator, "Tahoma"},
    {"Silver", 0xE2E5E9, 0xB9BEC6, 0xA4AAB3, 0x50607A, 0x1E242C, 0x38414E, T::Brushed, kSquare, 24, 3, 40, 0, "Verdana"},
    {"Peacock", 0x0F6E7A, 0x1A3A6E, 0x15465E, 0x5EE6D0, 0xFFFFFF, 0xD6F5F0, T::Waves, kRound, 26, 2, 26, kShadow, "Tahoma"},
    {"Espresso", 0x3A2A22, 0x1C130F, 0x261B16, 0xC89B6D, 0xF2E6DA, 0xD2C2B2, T::None, kRounded, 24, 2, 12, kSeparator, "Georgia"},
    {"Sky", 0x7FB8F0, 0x3F88D6, 0x3A78BE, 0xFFFFFF, 0xFFFFFF, 0xF2F8FF, T::None, kRounded, 26, 2, 50, kCentred | kShadow, "Tahoma"},
    {"Violet Night", 0x2E1A4A, 0x120A22, 0x1D1030, 0xB06CFF, 0xEFE2FF, 0xC8B8E0, T::Stripes, kRound, 26, 2, 16, kSeparator, "Tahoma"},
    {"Khaki", 0xA39B74, 0x6E6848, 0x7A7352, 0xF0E6B8, 0x1F1C10, 0x2E2A18, T::Grid, kSquare, 23, 3, 26, 0, "Verdana"},
    {"Magma", 0x8A1E0E, 0x3A0A05, 0x4E0F07, 0xFFB000, 0xFFF1CC, 0xF5D0B8, T::Carbon, kRounded, 26, 2, 20, kSeparator | kShadow, "Tahoma"},
    {"Seafoam", 0xDDF5EE, 0xAEE3D4, 0x94D1C0, 0x1E8A6E, 0x0E3A2E, 0x1E5A48, T::Waves, kRounded, 25, 2, 28, 0, "Tahoma"},
    {"Steel Grey", 0x6E7681, 0x484E57, 0x525962, 0xC8D0DA, 0xFFFFFF, 0xE4E8EE, T::None, kSquare, 24, 2, 30, kShadow, "Tahoma"},
    {"Royal", 0x4A2A8A, 0x2A1452, 0x331A63, 0xFFD54A, 0xFFF6D6, 0xE6DAFF, T::Dots, kRounded, 26, 3, 22, kSeparator | kShadow, "Georgia"},
    {"Pine", 0x24473A, 0x11251D, 0x183229, 0x7FD1A8, 0xE6F7EE, 0xC0DCCE, T::Brushed, kRounded, 25, 2, 14, kShadow, "Tahoma"},
    {"Salmon", 0xF08A72, 0xC4563E, 0xB04A34, 0xFFE0D6, 0xFFFFFF, 0xFFF0EA, T::None, kRound, 25, 2, 34, kShadow, "Verdana"},
    {"Ink", 0x14161C, 0x05060A, 0x0C0D12, 0x4FC3F7, 0xDDE6F0, 0xAAB4C0, T::None, kSquare, 26, 1, 8, kSeparator, "Tahoma"},
    {"Honey", 0xF2B33D, 0xC47F12, 0xB06E0E, 0xFFF1C2, 0x3A2400, 0x4A3000, T::Stripes, kRounded, 24, 2, 36, 0, "Tahoma"},
    {"Glacier", 0xA8C8DE, 0x6E99BA, 0x5F8AAE, 0xEAF6FF, 0x0E2A42, 0x1E3E5E, T::Noise, kRounded, 26, 3, 30, 0, "Tahoma"},
    {"Bordeaux Gold", 0x4A0E1E, 0x24060E, 0x32091A, 0xE6C36A, 0xF5E6C0, 0xDCC8C0, T::None, kRounded, 26, 2, 18, kSeparator | kShadow, "Georgia"},
    {"Cyan Neon", 0x0A1A22, 0x020A0E, 0x06121A, 0x00E5FF, 0xB8F8FF, 0x7FC8D6, T::Grid, kSquare, 25, 1, 10, kSeparator, "Verdana"},
    {"Marble", 0xF0EEEA, 0xD4D0C8, 0xBDB8AE, 0x6E665A, 0x2A2620, 0x4A443A, T::Noise, kRounded, 26, 2, 20, kCentred, "Georgia"},
    {"Aurora", 0x1A3A5A, 0x3A1A5A, 0x221F4A, 0x7CFFCB, 0xF0FFFA, 0xCDE8F0, T::Waves, kRound, 27, 2, 26, kShadow, "Tahoma"},
};

Rgba FromRgb(std::uint32_t rgb, std::uint8_t alpha = 255) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb),
            alpha};
}

Rgba WithAlpha(Rgba c, std::uint8_t alpha) { return {c.r, c.g, c.b, alpha}; }

double Luma(Rgba c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

Rgba Shade(Rgba c, double amount) {  // < 0 darker, > 0 lighter
    const Rgba target = amount < 0 ? Rgba{0, 0, 0, c.a} : Rgba{255, 255, 255, c.a};
    Rgba out = c;
    const double t = std::abs(amount);
    out.r = static_cast<std::uint8_t>(std::lround(c.r + (target.r - c.r) * t));
    out.g = static_cast<std::uint8_t>(std::lround(c.g + (target.g - c.g) * t));
    out.b = static_cast<std::uint8_t>(std::lround(c.b + (target.b - c.b) * t));
    return out;
}

Rgba Blend(Rgba a, Rgba b, double t) {
    auto channel = [t](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * t)); };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

// Greyed towards the colour's own brightness: the caption of a window that is not active.
Rgba Muted(Rgba c) {
    // The luma weights add up to 1 and the mix is linear, so brightness holds up to rounding while
    // 40 per cent of the colour's strength remains.
    const auto grey = static_cast<std::uint8_t>(std::lround(Luma(c)));
    return Blend(c, {grey, grey, grey, c.a}, 0.6);
}

// Scrambles a position into repeatable bits. The multiplications rely on unsigned wrap-around,
// which signed types do not give. The shifts carry high bits down into the low ones, which matter
// to callers that take a small remainder.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// One shade fills all three colour bytes, so the order of red and blue does not matter. Alpha is
// not multiplied into the shade. It is made unsigned first because 255 << 24 does not fit a 32-bit
// int.
std::uint32_t Texel(std::uint8_t shade, int alpha) {
    const auto a = static_cast<std::uint32_t>(std::clamp(alpha, 0, 255));
    return shade | (shade << 8) | (shade << 16) | (a << 24);
}

// Small seamless tiles, white on dark captions and black on light ones, always faint.
std::optional<SkinImage> MakeTexture(Texture texture, bool lightCaption, int seed) {
    const std::uint8_t ink = lightCaption ? 0 : 255;
    auto make = [](int w, int h) { return SkinImage{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h)}; };
    SkinImage image;
    switch (texture) {
    case Texture::None: return std::nullopt;
    case Texture::Brushed: {
        image = make(64, 8);
        for (int y = 0; y < 8; ++y) {
            // One value for the whole line gives the long grain, and streak adds another that
            // changes every 8 pixels. Alpha runs from 4 to 4 + 9 + 7 = 20.
            const int row = static_cast<int>(Hash(0, y, seed) % 10);
            for (int x = 0; x < 64; ++x) {
                const int streak = static_cast<int>(Hash(x / 8, y, seed) % 8);
                image.pixels[y * 64 + x] = Texel(ink, 4 + row + streak);
            }
        }
        break;
    }
    case Texture::Stripes:
        image = make(16, 16);
        // Five diagonals in sixteen are inked. The remainder is taken by the tile's own side, so
        // stripes meet across the edges: x = 16, in the next tile, counts as x = 0 here.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) image.pixels[y * 16 + x] = Texel(ink, ((x + y) % 16) < 5 ? 16 : 0);
        break;
    case Texture::Dots:
        image = make(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // The centre lies between pixels, which keeps the dot symmetrical. The four inner
                // pixels are 0.71 away and the eight beside them 1.58, all with alpha 26. The four
                // corners, at 2.12, get 10 and soften the outline; the next pixels, at 2.55, stay
                // clear.
                const double d = std::hypot(x - 3.5, y - 3.5);
                image.pixels[y * 8 + x] = Texel(ink, d < 1.6 ? 26 : (d < 2.3 ? 10 : 0));
            }
        break;
    case Texture::Carbon:
        image = make(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // A chequerboard of 4 x 4 cells, two to a side, so it carries on across tile
                // edges. One kind of cell ramps along x and the other along y, through alphas 6,
                // 10, 14 and 18. The two kinds use opposite shades, so this tile holds both black
                // and white on any caption.
                const bool weft = ((x / 4) + (y / 4)) % 2 == 0;
                const int along = weft ? x % 4 : y % 4;
                image.pixels[y * 8 + x] = Texel(weft ? ink : static_cast<std::uint8_t>(255 - ink), 6 + along * 4);
            }
        break;
    case Texture::Noise:
        image = make(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) image.pixels[y * 64 + x] = Texel(ink, static_cast<int>(Hash(x, y, seed) % 14));
        break;
    case Texture::Waves:
        image = make(64, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                // A whole sine period spans the 64 columns, so the left and right edges join. The
                // crest swings between 10 and 22.
                const double crest = 16 + 6 * std::sin(x * 2 * 3.14159265358979 / 64);
                // Repeats the line every 8 rows, four times in 32, so top and bottom join too.
                // Adding 64 keeps the dividend positive, as fmod takes its sign, and shifts
                // nothing because it is a multiple of 8. At x = 0 the crest is 16: rows 3, 4 and 5
                // give d = 1, 0, 1 and alphas 6, 18, 6.
                const double d = std::abs(std::fmod(y - crest + 64, 8.0) - 4);
                image.pixels[y * 64 + x] = Texel(ink, static_cast<int>(std::lround(std::max(0.0, 1.5 - d) * 12)));
            }
        break;
    case Texture::Grid:
        // Only the left column and the top row are inked; the neighbouring tiles close the square.
        // Inking all four sides would double the lines.
        image = make(12, 12);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) image.pixels[y * 12 + x] = Texel(ink, (x == 0 || y == 0) ? 14 : 0);
        break;
    }
    return image;
}

Skin SkinFromPalette(const Palette& p, int number) {
    Skin skin;
    skin.name = p.name;
    skin.fontFace = p.font;

    SkinMetrics& m = skin.metrics;
    m.caption = p.caption;
    m.border = p.border;
    m.gloss = p.gloss;
    m.buttonShape = p.shape;
    // Leaves 4 pixels of the caption's height free after the border, with 20 as the ceiling. Skin
    // 1 gets 24 - 3 - 4 = 17; Ink would get 26 - 1 - 4 = 21 and is cut to 20. A new row must still
    // yield at least 8, the least CheckMetrics accepts.
    m.buttonHeight = static_cast<std::uint8_t>(std::min(p.caption - p.border - 4, 20));
    m.buttonWidth = static_cast<std::uint8_t>(p.shape == kRound ? m.buttonHeight : m.buttonHeight + 8);
    m.buttonRadius = p.shape == kRounded ? 4 : 0;
    m.buttonGap = p.shape == kSquare ? 1 : 3;
    m.buttonMargin = static_cast<std::uint8_t>(p.border + 3);
    m.iconSize = 16;
    m.iconMargin = static_cast<std::uint8_t>(p.border + 5);
    m.titleGap = 6;
    m.titleAlign = (p.style & kCentred) ? TitleAlign::Centred : TitleAlign::AfterIcon;
    m.titleHeight = 13;
    m.titleWeight = 700;
    m.glyphStroke = p.shape == kSquare ? 12 : 10;
    // The palette's style bits are translated, not copied, so their values are free to differ from
    // the format's flags. Centring is absent here because titleAlign carries it.
    m.flags = static_cast<std::uint8_t>(((p.style & kSeparator) ? kFlagSeparator : 0) |
                                        ((p.style & kShadow) ? kFlagTitleShadow : 0) |
                                        ((p.style & kIdleFaces) ? kFlagIdleFaces : 0));

    const Rgba top = FromRgb(p.captionTop), bottom = FromRgb(p.captionBottom), frame = FromRgb(p.frame);
    // Snow's title, 0x2A3340, has a luma of about 50, below the limit of 110, so Snow is treated
    // as light. A white title, at 255, is not.
    const Rgba accent = FromRgb(p.accent), title = FromRgb(p.title), glyph = FromRgb(p.glyph);
    // Dark title text means a light caption: highlights, shadows and hovers turn the other way.
    const bool light = Luma(title) < 110;
    auto& c = skin.colours;
    c[kOutline] = Shade(frame, -0.55);
    c[kFrame] = frame;
    c[kFrameInner] = Blend(frame, top, 0.7);
    c[kCaptionTop] = top;
    c[kCaptionBottom] = bottom;
    // White in both cases; only the strength changes, because a faint white would hardly show on a
    // light caption.
    c[kCaptionHighlight] = {255, 255, 255, static_cast<std::uint8_t>(light ? 140 : 46)};
    c[kCaptionSeparator] = WithAlpha(accent, 220);
    c[kInactiveCaptionTop] = Muted(top);
    c[kInactiveCaptionBottom] = Muted(bottom);
    c[kTitle] = title;
    // Pulling the text 40 per cent towards the inactive background lowers its contrast. Both
    // colours are muted first so that it fits the greyed caption; kGlyphInactive is made the same
    // way.
    c[kInactiveTitle] = Blend(Muted(title), Muted(bottom), 0.4);
    c[kTitleShadow] = light ? Rgba{255, 255, 255, 150} : Rgba{0, 0, 0, 130};
    c[kAeroGlow] = light ? Rgba{255, 255, 255, 230} : WithAlpha(accent, 150);
    c[kGlyph] = glyph;
    c[kGlyphHover] = light ? Shade(title, -0.3) : Rgba{255, 255, 255, 255};
    c[kGlyphPressed] = light ? title : Shade(glyph, -0.15);
    c[kGlyphInactive] = Blend(Muted(glyph), Muted(bottom), 0.45);
    c[kButtonFace] = light ? Rgba{0, 0, 0, 18} : Rgba{255, 255, 255, 22};
    // A light caption gets a paler accent. On a dark one the accent is drawn towards the caption's
    // own colours, further when pressed (0.72 against 0.55), so a pressed button sinks into the
    // caption.
    c[kButtonHover] = light ? WithAlpha(Shade(accent, 0.55), 200) : WithAlpha(Blend(accent, top, 0.55), 235);
    c[kButtonPressed] = light ? WithAlpha(Shade(accent, 0.3), 230) : WithAlpha(Blend(accent, bottom, 0.72), 245);
    // The close button's colours are fixed rather than taken from the palette, so it turns red in
    // every built-in skin.
    c[kCloseHover] = {214, 42, 52, 255};
    c[kClosePressed] = {150, 22, 32, 255};
    c[kCloseGlyphHover] = {255, 255, 255, 255};
    c[kButtonBorder] = light ? WithAlpha(accent, 110) : WithAlpha(Shade(accent, 0.3), 90);

    // The number is the seed, so skins that share a kind of noise or brushing get their own grain.
    // Texture::None leaves the field empty.
    skin.captionTexture = MakeTexture(p.texture, light, number);
    return skin;
}

}  // namespace

std::optional<Skin> BuiltInSkin(int number) {
    // Must come before the lookup: the table starts at 0, so number 0 would read in front of it
    // and 59 past its end.
    if (number < 1 || number > kBuiltInSkinCount) return std::nullopt;
    return SkinFromPalette(kPalettes[number - 1], number);
}

}  // namespace skin
