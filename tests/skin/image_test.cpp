// The SkinH_EL.dll image the exe carries, read as a PE file: what a user's machine will be asked to load.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "framework/files.h"
#include "resources/resource_ids.h"
#include "skin/library/frame_paint.h"

namespace {

// Reads the carried DLL through bounds-checked views of its bytes, and exercises the glow and icon
// painting on tiny pixel buffers. The constructor leaves nt() null unless both signatures match,
// and the section and directory lookups dereference it, so a test must check nt() first. Table
// addresses are relative to the loaded image: OffsetOf turns them into file offsets, which At or
// TextAt then reads. The header pointer points into the object's own bytes, so they must not
// change after construction.
class PeImage {
public:
    explicit PeImage(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
        if (bytes_.size() < sizeof(IMAGE_DOS_HEADER)) return;
        const auto* dos = At<IMAGE_DOS_HEADER>(0);
        if (!dos || dos->e_magic != IMAGE_DOS_SIGNATURE) return;
        nt_ = At<IMAGE_NT_HEADERS32>(static_cast<std::size_t>(dos->e_lfanew));
        if (nt_ && nt_->Signature != IMAGE_NT_SIGNATURE) nt_ = nullptr;
    }
    const IMAGE_NT_HEADERS32* nt() const { return nt_; }

    template <typename T>
    const T* At(std::size_t offset) const {
        // The offset is compared first so that the subtraction cannot wrap. With 100 bytes, a
        // 4-byte read at 98 fails because only 2 remain, and one at 101 fails the first test.
        return offset <= bytes_.size() && bytes_.size() - offset >= sizeof(T)
                   ? reinterpret_cast<const T*>(bytes_.data() + offset)
                   : nullptr;
    }
    std::size_t OffsetOf(DWORD rva) const {
        // Finds the section that covers the address and moves it by the difference between its
        // place in memory and in the file. A section loaded at 0x1000 and stored at 0x400 maps
        // 0x1234 to 0x634.
        const auto* section = IMAGE_FIRST_SECTION(nt_);
        for (int i = 0; i < nt_->FileHeader.NumberOfSections; ++i, ++section)
            if (rva >= section->VirtualAddress && rva < section->VirtualAddress + section->Misc.VirtualSize)
                return rva - section->VirtualAddress + section->PointerToRawData;
        // An address in no section becomes the end of the data, where At gives null and TextAt an
        // empty string.
        return bytes_.size();
    }
    std::string TextAt(DWORD rva) const {
        std::string text;
        // Stops at the terminating zero or at the end of the data, so an unterminated name does
        // not run past the buffer.
        for (std::size_t at = OffsetOf(rva); at < bytes_.size() && bytes_[at]; ++at) text += static_cast<char>(bytes_[at]);
        return text;
    }
    const IMAGE_DATA_DIRECTORY& Directory(int index) const { return nt_->OptionalHeader.DataDirectory[index]; }

private:
    std::vector<std::uint8_t> bytes_;
    const IMAGE_NT_HEADERS32* nt_ = nullptr;
};

std::string Lower(std::string s) {
    // The lambda takes an unsigned char because tolower is undefined for negative values other
    // than EOF. Lower case is needed since import names may be spelled KERNEL32.dll.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

TEST(SkinLibraryImage, IsA32BitDllNamedSkinH_ELThatNeedsOnlyWindows) {
    const PeImage image(framework::ResourceBytes(IDR_SKIN_LIBRARY));
    ASSERT_TRUE(image.nt());
    EXPECT_EQ(image.nt()->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_TRUE(image.nt()->FileHeader.Characteristics & IMAGE_FILE_DLL);

    const IMAGE_DATA_DIRECTORY& exportsAt = image.Directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
    const auto* exports = image.At<IMAGE_EXPORT_DIRECTORY>(image.OffsetOf(exportsAt.VirtualAddress));
    ASSERT_TRUE(exports);
    EXPECT_EQ(image.TextAt(exports->Name), "SkinH_EL.dll");
    std::set<std::string> names;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        // Two steps lead to a name: AddressOfNames locates an array of 4-byte addresses, and each
        // entry in turn locates the text.
        const auto* nameRva = image.At<DWORD>(image.OffsetOf(exports->AddressOfNames) + i * sizeof(DWORD));
        ASSERT_TRUE(nameRva);
        names.insert(image.TextAt(*nameRva));
    }
    // Sets are compared whole, so an extra export fails as surely as a missing one. A decorated
    // stdcall name such as _SkinH_SetAero@4 would not match.
    EXPECT_EQ(names, (std::set<std::string>{"SkinH_AttachRes", "SkinH_SetAero"})) << "undecorated names";

    // Statically linked: nothing beyond what every Windows has.
    const std::set<std::string> system = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll"};
    const IMAGE_DATA_DIRECTORY& importsAt = image.Directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
    int imports = 0;
    // The import table ends with a descriptor whose Name is 0, so the loop has no count. If that
    // terminator were absent, the assertion on a null descriptor would end the walk at the end of
    // the data.
    for (std::size_t at = image.OffsetOf(importsAt.VirtualAddress);; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const auto* descriptor = image.At<IMAGE_IMPORT_DESCRIPTOR>(at);
        ASSERT_TRUE(descriptor);
        if (descriptor->Name == 0) break;
        ++imports;
        EXPECT_TRUE(system.count(Lower(image.TextAt(descriptor->Name)))) << image.TextAt(descriptor->Name);
    }
    // Without this, an empty import table would pass without a single name having been compared.
    EXPECT_GT(imports, 0);
}

TEST(SkinPaint, GlowSpreadsAroundTheTitleAndNoFurther) {
    constexpr int kSide = 21, kRadius = 3;
    std::vector<std::uint32_t> pixels(kSide * kSide, 0);
    std::vector<std::uint8_t> mask(kSide * kSide, 0);
    // Two neighbouring pixels, at x 10 and 11, stand for the text, so the glow is symmetric about
    // 10.5 and columns 8 and 13 must match. Column 6 is 4 away, beyond one radius of 3 but within
    // two; column 2 is 8 away, beyond both.
    mask[10 * kSide + 10] = 255;
    mask[10 * kSide + 11] = 255;
    skin::Canvas canvas{pixels.data(), kSide, kSide, 0, 0};
    skin::PaintGlow(canvas, mask, {255, 255, 255, 255}, kRadius);
    EXPECT_NE(pixels[10 * kSide + 10], 0u) << "under the text";
    EXPECT_NE(pixels[10 * kSide + 6], 0u) << "beside it, within two blurs";
    EXPECT_NE(pixels[6 * kSide + 10], 0u) << "above it";
    EXPECT_EQ(pixels[10 * kSide + 2], 0u) << "beyond the halo";
    EXPECT_EQ(pixels[0], 0u);
    EXPECT_EQ(pixels[10 * kSide + 8], pixels[10 * kSide + 13]) << "even on both sides";
}

TEST(SkinPaint, IconsShrinkByAveragingAndBlendByTheirAlpha) {
    constexpr std::uint32_t kRed = 0xFFFF0000, kClear = 0;  // premultiplied, alpha in the high byte
    const skin::IconPixels big{2, {kRed, kClear, kClear, kRed}};
    const skin::IconPixels small = skin::ShrinkIcon(big, 2);
    ASSERT_EQ(small.side, 1);
    // Two of the four pixels are red, so alpha and red both average 255 / 2 = 127.5, rounded up to
    // 0x80. Red falls along with alpha because the colour is premultiplied.
    EXPECT_EQ(small.pixels[0], 0x80800000u) << "half covered, half as red";
    EXPECT_EQ(skin::ShrinkIcon(big, 3).side, 2) << "a factor that does not divide leaves the icon as it is";

    std::uint32_t pixels[2] = {0xFFFFFF, 0xFFFFFF};
    // The canvas starts at (10, 20), so an icon painted at x 11 lands on the second pixel.
    skin::Canvas canvas{pixels, 2, 1, 10, 20};
    skin::PaintIcon(canvas, small, 11, 20);
    EXPECT_EQ(pixels[0], 0xFFFFFFu) << "outside the icon";
    // White keeps 255 - 128 = 127, or 0x7F, of each channel. Adding the icon's 0x80 red brings red
    // back to 0xFF, while green and blue stay at 0x7F.
    EXPECT_EQ(pixels[1], 0xFF7F7Fu) << "red over white at half strength";
}
