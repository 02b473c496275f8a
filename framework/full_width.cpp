/*
 * Converts code page 936 bytes between single-byte characters and their full-width pairs in one
 * pass from left to right. Both directions step over double-byte characters as a unit, because a
 * trail byte may have the value of an ASCII character.
 */
#include "framework/full_width.h"

#include <cstddef>

namespace framework {
namespace {

constexpr unsigned char kFullWidthLead = 0xA3;
constexpr unsigned char kSymbolLead = 0xA1;
constexpr unsigned char kIdeographicSpaceTrail = 0xA1;
constexpr unsigned char kFullWidthTildeTrail = 0xAB;

// Lead bytes of a double-byte character in code page 936.
bool IsLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

}  // namespace

std::string ToFullWidth(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        // Copying the pair whole keeps 81 40 from having its trail 40 widened as "@". A lead byte
        // that ends the text has no trail and reaches the last branch unchanged.
        if (IsLeadByte(b) && i + 1 < text.size()) {
            out += text[i];
            out += text[++i];
        } else if (b == ' ') {
            out += static_cast<char>(kSymbolLead);
            out += static_cast<char>(kIdeographicSpaceTrail);
        } else if (b >= '!' && b <= '}') {
            out += static_cast<char>(kFullWidthLead);
            // "A" (41) becomes A3 C1.
            out += static_cast<char>(b + 0x80);
        } else if (b == '~') {
            out += static_cast<char>(kSymbolLead);
            out += static_cast<char>(kFullWidthTildeTrail);
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string ToHalfWidth(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (!IsLeadByte(b) || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const auto trail = static_cast<unsigned char>(text[i + 1]);
        if (b == kSymbolLead && trail == kIdeographicSpaceTrail) {
            out += ' ';
        } else if (b == kFullWidthLead && trail >= '!' + 0x80 && trail <= '}' + 0x80) {
            // The trail range is A1 to FD, so A3 C1 gives 41, "A", while A3 FE is kept as a pair.
            out += static_cast<char>(trail - 0x80);
        } else if (b == kSymbolLead && trail == kFullWidthTildeTrail) {
            out += '~';
        } else {
            out += text[i];
            out += text[i + 1];
        }
        // Skips the trail byte, which each branch above has used up.
        ++i;
    }
    return out;
}

}  // namespace framework
