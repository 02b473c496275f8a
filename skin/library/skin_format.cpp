/*
 * Reads a skin from a block of bytes and writes one back. The layout is a short header, then
 * chunks of tag, length and payload, closed by an END chunk whose CRC-32 covers everything before
 * it. ParseSkin walks the chunks, checks each length before it touches the payload, and passes the
 * finished metrics to CheckMetrics; EncodeSkin builds the same layout through Writer. The two must
 * change together, since field order and sizes are written out in both.
 */
#include "skin/library/skin_format.h"

#include <cstring>
#include <utility>

namespace skin {
namespace {

constexpr char kTagMetrics[4] = {'M', 'E', 'T', 'R'};
constexpr char kTagColours[4] = {'C', 'O', 'L', 'R'};
constexpr char kTagFont[4] = {'F', 'O', 'N', 'T'};
constexpr char kTagName[4] = {'N', 'A', 'M', 'E'};
constexpr char kTagImage[4] = {'I', 'M', 'A', 'G'};
constexpr char kTagEnd[4] = {'E', 'N', 'D', '\0'};
constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::size_t kImageHeaderSize = 6;
constexpr std::uint8_t kRoleCaptionTexture = 1;
constexpr int kMaxImageSide = 64;
constexpr std::size_t kMaxFontFace = 31;
constexpr std::size_t kMaxName = 63;

// Entry n is what eight single-bit CRC steps make of the byte n, so Crc32 can take a byte at a
// time. For 128, seven shifts leave 1 and the eighth step gives 0xEDB88320. The table is computed
// at compile time.
struct CrcTable {
    std::uint32_t entries[256];
    constexpr CrcTable() : entries() {
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
    }
};
constexpr CrcTable kCrcTable;

std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Assembled byte by byte, so neither the host's byte order nor the alignment of p matters. The
// casts come before the shifts because a high byte moved up by 24 may not fit an int.
std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool TagIs(const std::uint8_t* tag, const char (&name)[4]) { return std::memcmp(tag, name, 4) == 0; }

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// Reads bytes 0 to 17 without a length check; the caller makes sure they exist. The enums are cast
// unchecked, so the values mean nothing until CheckMetrics has passed them.
SkinMetrics ReadMetrics(const std::uint8_t* p) {
    SkinMetrics m;
    m.border = p[0];
    m.caption = p[1];
    m.buttonWidth = p[2];
    m.buttonHeight = p[3];
    m.buttonGap = p[4];
    m.buttonMargin = p[5];
    m.buttonShape = static_cast<ButtonShape>(p[6]);
    m.buttonRadius = p[7];
    m.iconSize = p[8];
    m.iconMargin = p[9];
    m.titleAlign = static_cast<TitleAlign>(p[10]);
    m.titleHeight = p[11];
    m.titleWeight = ReadU16(p + 12);
    m.gloss = p[14];
    m.glyphStroke = p[15];
    m.flags = p[16];
    m.titleGap = p[17];
    return m;
}

bool IsPrintableAscii(const std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] < 0x20 || p[i] > 0x7E) return false;
    return true;
}

// Well-formed UTF-8 without control characters, so that a name can be shown as it is.
bool IsCleanUtf8(const std::uint8_t* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t lead = p[i];
        std::size_t extra = 0;
        if (lead < 0x20 || lead == 0x7F) return false;
        if (lead < 0x80) extra = 0;
        else if (lead >= 0xC2 && lead <= 0xDF) extra = 1;
        else if (lead >= 0xE0 && lead <= 0xEF) extra = 2;
        else if (lead >= 0xF0 && lead <= 0xF4) extra = 3;
        else return false;
        // i < n holds here, so n - i - 1 cannot wrap below zero. The test keeps the loop below
        // inside the buffer: E2 82 at the end of a name asks for 2 more bytes where 1 is left, and
        // is refused.
        if (extra > n - i - 1) return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

class Writer {
public:
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        out_.insert(out_.end(), p, p + n);
    }
    void U8(std::uint8_t v) { out_.push_back(v); }
    void U16(std::uint16_t v) { U8(static_cast<std::uint8_t>(v)), U8(static_cast<std::uint8_t>(v >> 8)); }
    void U32(std::uint32_t v) { U16(static_cast<std::uint16_t>(v)), U16(static_cast<std::uint16_t>(v >> 16)); }
    // The length counts the payload alone, not the 8 bytes of tag and length, which is how
    // ParseSkin steps over it.
    void Chunk(const char (&tag)[4], const std::vector<std::uint8_t>& payload) {
        Bytes(tag, 4);
        U32(static_cast<std::uint32_t>(payload.size()));
        Bytes(payload.data(), payload.size());
    }
    std::vector<std::uint8_t>& bytes() { return out_; }

private:
    std::vector<std::uint8_t> out_;
};

}  // namespace

// Starts from all ones and inverts at the end, so leading zero bytes affect the result. Empty
// input gives 0.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = kCrcTable.entries[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

SkinError CheckMetrics(const SkinMetrics& m) {
    // Some limits depend on other fields: with a border of 3 the caption must be 13 to 60, and
    // with a caption of 24 the button height 8 to 21. An icon size of 0 is allowed beside 12 to
    // 24. Unknown flag bits are refused.
    const bool ok = InRange(m.border, 1, 8) && InRange(m.caption, m.border + 10, 60) &&
                    InRange(m.buttonWidth, 10, 48) && InRange(m.buttonHeight, 8, m.caption - m.border) &&
                    InRange(m.buttonGap, 0, 8) && InRange(m.buttonMargin, 0, 24) &&
                    InRange(static_cast<int>(m.buttonShape), 0, 2) && InRange(m.buttonRadius, 0, 16) &&
                    (m.iconSize == 0 || InRange(m.iconSize, 12, 24)) && InRange(m.iconMargin, 0, 24) &&
                    InRange(static_cast<int>(m.titleAlign), 0, 1) && InRange(m.titleHeight, 8, 28) &&
                    InRange(m.titleWeight, 100, 900) && InRange(m.gloss, 0, 100) && InRange(m.glyphStroke, 8, 30) &&
                    (m.flags & ~(kFlagSeparator | kFlagTitleShadow | kFlagIdleFaces)) == 0 &&
                    InRange(m.titleGap, 0, 24);
    return ok ? SkinError::None : SkinError::BadValue;
}

ParsedSkin ParseSkin(const void* data, std::size_t size) {
    ParsedSkin result;
    // Clears the skin as well as setting the error, so a caller never receives one that is half
    // filled.
    auto fail = [&result](SkinError error) {
        result.error = error;
        result.skin = Skin{};
        return result;
    };
    if (!data || size == 0) return fail(SkinError::NoData);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (size < kHeaderSize) return fail(SkinError::TooShort);
    if (std::memcmp(bytes, kMagic, 4) != 0) return fail(SkinError::BadMagic);
    if (ReadU16(bytes + 4) != kFormatVersion || ReadU16(bytes + 6) != 0) return fail(SkinError::BadVersion);

    bool haveMetrics = false, haveColours = false, haveFont = false, haveName = false, haveImage = false;
    Skin& skin = result.skin;
    std::size_t at = kHeaderSize;
    for (;;) {
        // at never passes size, so the subtraction cannot wrap. Data that runs out before an END
        // chunk also stops here.
        if (size - at < kChunkHeaderSize) return fail(SkinError::TooShort);
        const std::uint8_t* tag = bytes + at;
        const std::uint32_t length = ReadU32(bytes + at + 4);
        const std::size_t payloadAt = at + kChunkHeaderSize;
        // Compared with what is left rather than added to payloadAt, because a huge length could
        // overflow the sum where size_t has 32 bits.
        if (length > size - payloadAt) return fail(SkinError::BadChunk);
        const std::uint8_t* payload = bytes + payloadAt;

        // END must be the very last thing in the data. Its checksum covers bytes 0 to at, so its
        // own tag and length are left out. Chunks with an unknown tag are skipped further down,
        // yet still count in the checksum.
        if (TagIs(tag, kTagEnd)) {
            if (length != 4) return fail(SkinError::BadChunk);
            if (payloadAt + 4 != size) return fail(SkinError::BadChunk);
            if (ReadU32(payload) != Crc32(bytes, at)) return fail(SkinError::BadChecksum);
            break;
        }
        // True the first time and false after that: exchange sets the mark and returns its old
        // value.
        auto once = [](bool& seen) { return !std::exchange(seen, true); };
        if (TagIs(tag, kTagMetrics)) {
            if (!once(haveMetrics)) return fail(SkinError::DuplicateChunk);
            // A longer chunk is accepted and its extra bytes ignored, whereas the colours must
            // have their exact length.
            if (length < kMetricsSize) return fail(SkinError::BadChunk);
            skin.metrics = ReadMetrics(payload);
        } else if (TagIs(tag, kTagColours)) {
            if (!once(haveColours)) return fail(SkinError::DuplicateChunk);
            if (length != kColourCount * 4) return fail(SkinError::BadChunk);
            for (int i = 0; i < kColourCount; ++i)
                skin.colours[i] = {payload[i * 4], payload[i * 4 + 1], payload[i * 4 + 2], payload[i * 4 + 3]};
        } else if (TagIs(tag, kTagFont)) {
            if (!once(haveFont)) return fail(SkinError::DuplicateChunk);
            if (length == 0 || length > kMaxFontFace || !IsPrintableAscii(payload, length)) return fail(SkinError::BadValue);
            skin.fontFace.assign(reinterpret_cast<const char*>(payload), length);
        } else if (TagIs(tag, kTagName)) {
            if (!once(haveName)) return fail(SkinError::DuplicateChunk);
            if (length == 0 || length > kMaxName || !IsCleanUtf8(payload, length)) return fail(SkinError::BadValue);
            skin.name.assign(reinterpret_cast<const char*>(payload), length);
        } else if (TagIs(tag, kTagImage)) {
            if (!once(haveImage)) return fail(SkinError::DuplicateChunk);
            if (length < kImageHeaderSize) return fail(SkinError::BadChunk);
            const int width = ReadU16(payload + 2);
            const int height = ReadU16(payload + 4);
            if (payload[0] != kRoleCaptionTexture || payload[1] != 0 || !InRange(width, 1, kMaxImageSide) ||
                !InRange(height, 1, kMaxImageSide))
                return fail(SkinError::BadValue);
            // Both sides are known to be 1 to 64 by now, so the product stays small. An 8 x 8
            // image needs 6 + 8 * 8 * 4 = 262 bytes.
            if (length != kImageHeaderSize + static_cast<std::size_t>(width) * height * 4) return fail(SkinError::BadChunk);
            SkinImage image{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
            for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = ReadU32(payload + kImageHeaderSize + i * 4);
            skin.captionTexture = std::move(image);
        }
        at = payloadAt + length;
    }
    // Checked after the loop because chunks may come in any order. Name, font and image are
    // optional.
    if (!haveMetrics || !haveColours) return fail(SkinError::MissingChunk);
    if (CheckMetrics(skin.metrics) != SkinError::None) return fail(SkinError::BadValue);
    return result;
}

// Writes the skin without checking it: values outside the limits produce bytes that ParseSkin
// refuses.
std::vector<std::uint8_t> EncodeSkin(const Skin& skin) {
    Writer file;
    file.Bytes(kMagic, 4);
    file.U16(kFormatVersion);
    file.U16(0);

    if (!skin.name.empty()) file.Chunk(kTagName, {skin.name.begin(), skin.name.end()});
    if (skin.fontFace != kDefaultFontFace) file.Chunk(kTagFont, {skin.fontFace.begin(), skin.fontFace.end()});

    const SkinMetrics& m = skin.metrics;
    Writer metrics;
    // The same order as in ReadMetrics. The list is split around the weight, which takes two bytes
    // at offset 12; the total is 18.
    for (std::uint8_t v : {m.border, m.caption, m.buttonWidth, m.buttonHeight, m.buttonGap, m.buttonMargin,
                           static_cast<std::uint8_t>(m.buttonShape), m.buttonRadius, m.iconSize, m.iconMargin,
                           static_cast<std::uint8_t>(m.titleAlign), m.titleHeight})
        metrics.U8(v);
    metrics.U16(m.titleWeight);
    for (std::uint8_t v : {m.gloss, m.glyphStroke, m.flags, m.titleGap}) metrics.U8(v);
    file.Chunk(kTagMetrics, metrics.bytes());

    Writer colours;
    for (const Rgba& c : skin.colours) colours.U8(c.r), colours.U8(c.g), colours.U8(c.b), colours.U8(c.a);
    file.Chunk(kTagColours, colours.bytes());

    if (skin.captionTexture) {
        const SkinImage& image = *skin.captionTexture;
        Writer payload;
        payload.U8(kRoleCaptionTexture);
        payload.U8(0);
        payload.U16(static_cast<std::uint16_t>(image.width));
        payload.U16(static_cast<std::uint16_t>(image.height));
        for (std::uint32_t pixel : image.pixels) payload.U32(pixel);
        file.Chunk(kTagImage, payload.bytes());
    }

    std::vector<std::uint8_t>& out = file.bytes();
    // Taken before END is appended, to cover the same bytes that ParseSkin checks. out refers to
    // the writer's own buffer, so the chunk added below is part of what is returned.
    const std::uint32_t crc = Crc32(out.data(), out.size());
    file.Bytes(kTagEnd, 4);
    file.U32(4);
    file.U32(crc);
    return out;
}

}  // namespace skin
