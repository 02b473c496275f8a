// The .SHE format: the built-in skins the exe carries, and what the reader refuses.
#include <gtest/gtest.h>

#include <set>

#include "framework/files.h"
#include "resources/resource_ids.h"
#include "skin/library/frame_paint.h"
#include "skin/library/palettes.h"
#include "skin/library/skin_format.h"

namespace {

using skin::SkinError;

// Compares each skin the exe carries as a resource with the built-in skin of the same number, then
// damages those bytes and checks which error the reader reports. Most structural edits pass
// through Reseal, which recomputes the checksum, so a fault in the content is not hidden behind a
// checksum error. PayloadOf finds a chunk by its tag, which keeps the edits independent of where
// the chunk lies. The last test leaves the byte format and paints the built-in skins to look at
// their pixels.
std::vector<std::uint8_t> BuiltInBytes(int number) { return framework::ResourceBytes(IDR_SKIN_BASE + number); }

// Re-seals a skin after an edit, so that only the edited fault is left for the reader to find.
void Reseal(std::vector<std::uint8_t>& bytes) {
    // The last 12 bytes are the END chunk: tag, length and checksum, 4 bytes each. The checksum
    // covers what precedes the tag, so a 100-byte skin is summed over bytes 0 to 87 and stores the
    // result in bytes 96 to 99. The buffer must still end in END and hold at least 12 bytes, or
    // the subtraction wraps.
    const std::size_t end = bytes.size() - 12;
    const std::uint32_t crc = skin::Crc32(bytes.data(), end);
    for (int i = 0; i < 4; ++i) bytes[end + 8 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
}

// Offset of a chunk's payload; the chunk's length field is the 4 bytes before it.
std::size_t PayloadOf(const std::vector<std::uint8_t>& bytes, const char* tag) {
    // Walks from chunk to chunk by their length fields, so it finds the tag only while the lengths
    // before it are intact. A chunk at offset 8 with an 18-byte payload puts the next one at 8 + 8
    // + 18 = 34.
    std::size_t at = skin::kHeaderSize;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t length = bytes[at + 4] | (bytes[at + 5] << 8) | (bytes[at + 6] << 16) | (bytes[at + 7] << 24);
        if (std::equal(tag, tag + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at))) return at + 8;
        at += 8 + length;
    }
    ADD_FAILURE() << "no chunk " << tag;
    return 0;
}

}  // namespace

TEST(SkinFormat, EveryBuiltInSkinIsCarriedAndParsesToItsPalette) {
    std::set<std::uint32_t> distinct;  // by checksum: equal skins would share one
    for (int n = 1; n <= skin::kBuiltInSkinCount; ++n) {
        SCOPED_TRACE(n);
        const std::vector<std::uint8_t> bytes = BuiltInBytes(n);
        // Guards the comparison below, which reads four bytes whatever the size.
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 4, ".SHE"));
        const skin::ParsedSkin parsed = skin::ParseSkin(bytes.data(), bytes.size());
        ASSERT_EQ(parsed.error, SkinError::None);
        EXPECT_EQ(parsed.skin, *skin::BuiltInSkin(n));
        EXPECT_FALSE(parsed.skin.name.empty());
        distinct.insert(skin::Crc32(bytes.data(), bytes.size()));
    }
    // Pins the number of skins as well as their being different: a resource carried twice would
    // add no new checksum. Numbering starts at 1, so 0 and 59 are the nearest numbers outside the
    // range.
    EXPECT_EQ(distinct.size(), 58u);
    EXPECT_TRUE(BuiltInBytes(0).empty());
    EXPECT_TRUE(BuiltInBytes(59).empty());
    EXPECT_FALSE(skin::BuiltInSkin(0));
    EXPECT_FALSE(skin::BuiltInSkin(59));
}

TEST(SkinFormat, EveryTruncationIsRefused) {
    for (int n : {2, 4, 57}) {
        const std::vector<std::uint8_t> bytes = BuiltInBytes(n);
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            // A copy of exactly that size, so that reading one byte too far would be caught by a checker.
            const std::vector<std::uint8_t> head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
            // Size 0 is passed as a null pointer, so the empty cut takes the no-data path.
            const SkinError error = skin::ParseSkin(head.empty() ? nullptr : head.data(), head.size()).error;
            ASSERT_NE(error, SkinError::None) << "skin " << n << " cut to " << size << " bytes";
        }
    }
}

TEST(SkinFormat, EveryFlippedByteIsRefused) {
    const std::vector<std::uint8_t> bytes = BuiltInBytes(2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The lowest and the highest bit are flipped in turn, each in a fresh copy. The bytes are
        // not resealed, so a flip that leaves the structure readable has to be caught by the
        // checksum.
        for (std::uint8_t mask : {0x01, 0x80}) {
            std::vector<std::uint8_t> corrupt = bytes;
            corrupt[i] ^= mask;
            // Only some error is required, because which one comes back depends on the part of the
            // file the byte belongs to.
            ASSERT_NE(skin::ParseSkin(corrupt.data(), corrupt.size()).error, SkinError::None) << "byte " << i;
        }
    }
}

TEST(SkinFormat, StructuralFaultsAreNamed) {
    const std::vector<std::uint8_t> good = BuiltInBytes(4);  // has a FONT chunk
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        SkinError expected;
    };
    // Each case edits its own copy of the good bytes. Resealing is switched off where it would
    // defeat the case: a byte added after END moves the place Reseal writes to, and a damaged
    // checksum would simply be repaired.
    auto edited = [&good](auto edit, bool reseal = true) {
        std::vector<std::uint8_t> b = good;
        edit(b);
        if (reseal) Reseal(b);
        return b;
    };
    // Apart from the two unsealed cases and the two short literals, the checksum is valid here, so
    // the expected error comes from the edit itself. Setting the top byte of the first length to
    // 0x40 makes it more than a thousand million bytes. Renaming METR to XETR turns it into an
    // unknown chunk, which the reader skips, and so METR is reported missing.
    std::vector<Case> cases = {
        {"empty", {}, SkinError::NoData},
        {"header only in part", {'.', 'S', 'H', 'E', 1}, SkinError::TooShort},
        {"wrong magic", edited([](auto& b) { b[1] = 'X'; }), SkinError::BadMagic},
        {"version 2", edited([](auto& b) { b[4] = 2; }), SkinError::BadVersion},
        {"chunk longer than the data", edited([](auto& b) { b[skin::kHeaderSize + 7] = 0x40; }), SkinError::BadChunk},
        {"bytes after END", edited([](auto& b) { b.push_back(0); }, false), SkinError::BadChunk},
        {"checksum", edited([](auto& b) { b.back() ^= 1; }, false), SkinError::BadChecksum},
        {"caption too low for its buttons",
         edited([](auto& b) { b[PayloadOf(b, "METR") + 1] = 12; }), SkinError::BadValue},
        {"button shape 7", edited([](auto& b) { b[PayloadOf(b, "METR") + 6] = 7; }), SkinError::BadValue},
        {"unknown flag", edited([](auto& b) { b[PayloadOf(b, "METR") + 16] |= 0x80; }), SkinError::BadValue},
        {"control byte in the font name",
         edited([](auto& b) { b[PayloadOf(b, "FONT")] = '\n'; }), SkinError::BadValue},
        {"no METR chunk", edited([](auto& b) { b[PayloadOf(b, "METR") - 8] = 'X'; }), SkinError::MissingChunk},
        {"two COLR chunks", edited([](auto& b) {
             // Steps back over the tag and length, so that the whole chunk is copied and not just
             // its payload.
             const std::size_t at = PayloadOf(b, "COLR") - 8;
             // The copy is taken first because inserting a vector's own elements into itself is
             // not allowed.
             const std::vector<std::uint8_t> chunk(b.begin() + at, b.begin() + at + 8 + skin::kColourCount * 4);
             b.insert(b.begin() + at, chunk.begin(), chunk.end());
         }), SkinError::DuplicateChunk},
    };
    for (const Case& c : cases) {
        const skin::ParsedSkin parsed = skin::ParseSkin(c.bytes.empty() ? nullptr : c.bytes.data(), c.bytes.size());
        EXPECT_EQ(parsed.error, c.expected) << c.what;
    }
    // A null pointer counts as no data even when the size claims otherwise.
    EXPECT_EQ(skin::ParseSkin(nullptr, 100).error, SkinError::NoData);
}

TEST(SkinFormat, UnknownChunksAreSkipped) {
    std::vector<std::uint8_t> bytes = BuiltInBytes(2);
    // An 11-byte chunk with a 3-byte payload, placed right after the header. The reader must step
    // over exactly 8 + 3 bytes to find the first real chunk, and the skin must come out unchanged.
    const std::vector<std::uint8_t> extra = {'X', 'T', 'R', 'A', 3, 0, 0, 0, 9, 9, 9};
    bytes.insert(bytes.begin() + skin::kHeaderSize, extra.begin(), extra.end());
    Reseal(bytes);
    const skin::ParsedSkin parsed = skin::ParseSkin(bytes.data(), bytes.size());
    ASSERT_EQ(parsed.error, SkinError::None);
    EXPECT_EQ(parsed.skin, *skin::BuiltInSkin(2));
}

// The tool's window is colour-keyed on magenta: a frame pixel of that colour would be a hole in it.
TEST(SkinFormat, NoBuiltInFrameHasAColourKeyPixel) {
    constexpr std::uint32_t kColourKey = 0xFF00FF;
    for (int n = 1; n <= skin::kBuiltInSkinCount; ++n) {
        const skin::Skin s = *skin::BuiltInSkin(n);
        const skin::FrameLayout layout = skin::LayoutFrame(s.metrics, {}, 243, 478);
        // One caption's height of rows, although the layout is for the full 478. The buffer is
        // reused for each of the 12 combinations of aero, active and hover, so it is checked after
        // every paint.
        std::vector<std::uint32_t> pixels(243 * static_cast<std::size_t>(s.metrics.caption));
        for (bool aero : {false, true}) {
            for (bool active : {false, true}) {
                for (skin::Button hover : {skin::Button::None, skin::Button::Close, skin::Button::Maximise}) {
                    skin::Canvas canvas{pixels.data(), 243, s.metrics.caption, 0, 0};
                    skin::PaintFrame(s, layout, {active, aero, hover, {}, false}, canvas);
                    for (std::uint32_t p : pixels) ASSERT_NE(p, kColourKey) << "skin " << n;
                }
            }
        }
    }
}
