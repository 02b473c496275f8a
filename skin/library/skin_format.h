#pragma once
// The .SHE skin format read by SkinH_EL.dll and written by the build's skin writer.
//
// All integers are little-endian. A skin is:
//
//   offset  size  field
//   0       4     magic, the bytes ".SHE"
//   4       2     format version, 1
//   6       2     reserved, 0
//   8       ...   chunks, each: tag (4 bytes), payload length n (u32), n payload bytes
//
// The last chunk is "END\0" with a 4-byte payload: the CRC-32 (IEEE 802.3, as in zip and PNG) of every
// byte before its tag. Nothing may follow it. Chunks other than END may come in any order; each tag at
// most once. Unknown tags are skipped, so later versions can add chunks that older readers ignore.
//
//   "METR" (required, at least kMetricsSize bytes; longer payloads are accepted and the rest ignored)
//       u8  border        width of the frame on the left, right and bottom, pixels (1..8)
//       u8  caption       height of the top band, top edge included (border+10..60)
//       u8  buttonWidth   (10..48)          u8 buttonHeight (8..caption-border)
//       u8  buttonGap     between buttons (0..8)
//       u8  buttonMargin  from the right edge of the window to the close button (0..24)
//       u8  buttonShape   0 square, 1 rounded, 2 round
//       u8  buttonRadius  corner radius of shape 1 (0..16)
//       u8  iconSize      0 no icon, else 12..24
//       u8  iconMargin    from the left edge of the window to the icon (0..24)
//       u8  titleAlign    0 after the icon, 1 centred between the icon and the buttons
//       u8  titleHeight   character height of the title font, pixels (8..28)
//       u16 titleWeight   (100..900)
//       u8  gloss         strength of the sheen over the caption's upper half, percent (0..100)
//       u8  glyphStroke   line width of the button glyphs, tenths of a pixel (8..30)
//       u8  flags         bit 0 separator line under the caption, bit 1 title drop shadow,
//                         bit 2 button faces shown when idle; other bits 0
//       u8  titleGap      from the icon to the title (0..24)
//   "COLR" (required, kColourCount entries of 4 bytes: red, green, blue, alpha; alpha 255 is opaque)
//       in the order of SkinColour below
//   "FONT" (optional) the title font's face name, 1..31 bytes of ASCII; without it "Tahoma"
//   "NAME" (optional) the skin's display name, 1..63 bytes of UTF-8
//   "IMAG" (optional) the caption texture, tiled over the caption gradient:
//       u8 role (1), u8 reserved (0), u16 width (1..64), u16 height (1..64),
//       then width*height pixels, each 4 bytes blue, green, red, alpha, rows top to bottom
//   "END\0" as above
//
// A reader refuses the whole skin on any fault (short data, wrong magic or version, a chunk running
// past the end, a bad checksum, a missing chunk, a value out of range) and never reads past the end.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace skin {

inline constexpr std::uint8_t kMagic[4] = {'.', 'S', 'H', 'E'};
inline constexpr std::uint16_t kFormatVersion = 1;
inline constexpr std::size_t kHeaderSize = 8;
inline constexpr std::size_t kMetricsSize = 18;
inline constexpr char kDefaultFontFace[] = "Tahoma";

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

enum SkinColour : int {
    kOutline,            // outermost line of the frame
    kFrame,              // frame body
    kFrameInner,         // line next to the client area
    kCaptionTop,         // caption gradient, active window
    kCaptionBottom,
    kCaptionHighlight,   // line just under the top outline
    kCaptionSeparator,   // line under the caption (flag bit 0)
    kInactiveCaptionTop, // caption gradient, inactive window
    kInactiveCaptionBottom,
    kTitle,
    kInactiveTitle,
    kTitleShadow,        // drop shadow (flag bit 1)
    kAeroGlow,           // the halo around the title while Aero is on
    kGlyph,              // button glyphs: idle, hovered, pressed, inactive window or disabled
    kGlyphHover,
    kGlyphPressed,
    kGlyphInactive,
    kButtonFace,         // idle face (flag bit 2)
    kButtonHover,
    kButtonPressed,
    kCloseHover,
    kClosePressed,
    kCloseGlyphHover,
    kButtonBorder,       // line round a hovered or pressed face; alpha 0 for none
    kColourCount
};

enum class ButtonShape : std::uint8_t { Square = 0, Rounded = 1, Round = 2 };
enum class TitleAlign : std::uint8_t { AfterIcon = 0, Centred = 1 };

inline constexpr std::uint8_t kFlagSeparator = 1;
inline constexpr std::uint8_t kFlagTitleShadow = 2;
inline constexpr std::uint8_t kFlagIdleFaces = 4;

struct SkinMetrics {
    std::uint8_t border = 2;
    std::uint8_t caption = 26;
    std::uint8_t buttonWidth = 26;
    std::uint8_t buttonHeight = 18;
    std::uint8_t buttonGap = 2;
    std::uint8_t buttonMargin = 4;
    ButtonShape buttonShape = ButtonShape::Rounded;
    std::uint8_t buttonRadius = 3;
    std::uint8_t iconSize = 16;
    std::uint8_t iconMargin = 7;
    TitleAlign titleAlign = TitleAlign::AfterIcon;
    std::uint8_t titleHeight = 13;
    std::uint16_t titleWeight = 700;
    std::uint8_t gloss = 20;
    std::uint8_t glyphStroke = 10;
    std::uint8_t flags = 0;
    std::uint8_t titleGap = 6;
    friend bool operator==(const SkinMetrics&, const SkinMetrics&) = default;
};

// Pixels as 4 bytes blue, green, red, alpha packed into a u32 (blue in the low byte), as a 32-bit DIB.
struct SkinImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    friend bool operator==(const SkinImage&, const SkinImage&) = default;
};

struct Skin {
    std::string name;
    std::string fontFace = kDefaultFontFace;
    SkinMetrics metrics;
    std::array<Rgba, kColourCount> colours{};
    std::optional<SkinImage> captionTexture;
    friend bool operator==(const Skin&, const Skin&) = default;
};

// Also the values SkinH_AttachRes returns; 0 is success.
enum class SkinError : int {
    None = 0,
    NoData = 1,        // a null address or no bytes
    TooShort = 2,
    BadMagic = 3,
    BadVersion = 4,
    BadChunk = 5,      // a chunk header or payload runs past the end, or bytes follow END
    BadChecksum = 6,
    MissingChunk = 7,
    DuplicateChunk = 8,
    BadValue = 9,
};

struct ParsedSkin {
    SkinError error = SkinError::None;
    Skin skin;
};

ParsedSkin ParseSkin(const void* data, std::size_t size);
std::vector<std::uint8_t> EncodeSkin(const Skin& skin);
// SkinError::None when the metrics are inside the ranges above, else SkinError::BadValue.
SkinError CheckMetrics(const SkinMetrics& metrics);

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size);

}  // namespace skin
