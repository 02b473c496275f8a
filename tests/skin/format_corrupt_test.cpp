// What the .SHE reader does with hostile bytes, from skins encoded here rather than read from the exe's
// resources, so the same cases also run natively under the address and undefined-behaviour checkers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "skin/library/palettes.h"
#include "skin/library/skin_format.h"

namespace {

using skin::SkinError;

// Skin 2 is the tool's own; a skin with a caption texture has the longest chunk to get wrong.
std::vector<std::uint8_t> Encoded(int number) { return skin::EncodeSkin(*skin::BuiltInSkin(number)); }

int SkinWithTexture() {
    for (int n = 1; n <= skin::kBuiltInSkinCount; ++n)
        if (skin::BuiltInSkin(n)->captionTexture) return n;
    return 0;
}

void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Seals bytes with a valid END chunk whatever they hold: the checksum then vouches for garbage.
void Seal(std::vector<std::uint8_t>& bytes) {
    const std::uint32_t crc = skin::Crc32(bytes.data(), bytes.size());
    bytes.insert(bytes.end(), {'E', 'N', 'D', 0, 4, 0, 0, 0});
    bytes.resize(bytes.size() + 4);
    PutU32(bytes, bytes.size() - 4, crc);
}

// A parse of a buffer of exactly this size, so that a read one byte too far is a checker's finding.
SkinError ParseExactly(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) return skin::ParseSkin(nullptr, 0).error;
    const std::vector<std::uint8_t> copy(bytes);
    return skin::ParseSkin(copy.data(), copy.size()).error;
}

}  // namespace

TEST(SkinFormatCorrupt, EveryTruncationOfAnEncodedSkinIsRefused) {
    const int textured = SkinWithTexture();
    ASSERT_NE(textured, 0);
    for (int n : {2, textured}) {
        const std::vector<std::uint8_t> bytes = Encoded(n);
        ASSERT_EQ(ParseExactly(bytes), SkinError::None);
        for (std::size_t size = 0; size < bytes.size(); ++size)
            ASSERT_NE(ParseExactly({bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)}), SkinError::None)
                << "skin " << n << " cut to " << size << " bytes";
    }
}

TEST(SkinFormatCorrupt, LengthsThatWrapAroundAreRefused) {
    const std::vector<std::uint8_t> good = Encoded(SkinWithTexture());
    // Lengths whose sum with the offset wraps a 32-bit size, or lands just short of or past the end.
    for (std::uint32_t length : {0xFFFFFFFFu, 0xFFFFFFF8u, 0xFFFFFFF7u, 0x80000000u,
                                 static_cast<std::uint32_t>(good.size()), static_cast<std::uint32_t>(good.size() - 8)}) {
        std::vector<std::uint8_t> bytes = good;
        PutU32(bytes, skin::kHeaderSize + 4, length);
        EXPECT_EQ(ParseExactly(bytes), SkinError::BadChunk) << "length " << length;
    }
}

TEST(SkinFormatCorrupt, GarbageUnderAValidChecksumIsRefused) {
    const std::vector<std::uint8_t> header = {'.', 'S', 'H', 'E', 1, 0, 0, 0};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> chunks;
        SkinError expected;
    };
    std::vector<std::uint8_t> zeroMetrics = {'M', 'E', 'T', 'R', 18, 0, 0, 0};
    zeroMetrics.resize(zeroMetrics.size() + 18);
    std::vector<std::uint8_t> colours = {'C', 'O', 'L', 'R', skin::kColourCount * 4, 0, 0, 0};
    colours.resize(colours.size() + skin::kColourCount * 4, 0xAB);
    std::vector<std::uint8_t> zeroAndColours = zeroMetrics;
    zeroAndColours.insert(zeroAndColours.end(), colours.begin(), colours.end());
    // An image chunk that claims 64 x 64 pixels but carries one.
    std::vector<std::uint8_t> shortImage = {'I', 'M', 'A', 'G', 10, 0, 0, 0, 1, 0, 64, 0, 64, 0, 1, 2, 3, 4};
    std::vector<std::uint8_t> hugeImage = {'I', 'M', 'A', 'G', 10, 0, 0, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4};
    const std::vector<Case> cases = {
        {"nothing but END", {}, SkinError::MissingChunk},
        {"metrics all zero", zeroAndColours, SkinError::BadValue},
        {"image shorter than its size", shortImage, SkinError::BadChunk},
        {"image of 65535 x 65535", hugeImage, SkinError::BadValue},
        // The cut header takes END's bytes for its length.
        {"chunk header cut short", {'M', 'E', 'T'}, SkinError::BadChunk},
        {"a name that swallows END", {'N', 'A', 'M', 'E', 12, 0, 0, 0}, SkinError::BadValue},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = c.chunks;
        bytes.insert(bytes.begin(), header.begin(), header.end());
        Seal(bytes);
        EXPECT_EQ(ParseExactly(bytes), c.expected) << c.what;
    }
}
