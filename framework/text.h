#pragma once
// Texts are byte strings in an ANSI code page (the tool's own literals are code page 936);
// byte sets are counted bytes. Both are compared byte for byte.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

using Text = std::string;
using ByteSet = std::vector<std::uint8_t>;

constexpr unsigned kChineseCodePage = 936;

Text DecimalText(std::int64_t value);
Text JoinTexts(std::initializer_list<std::string_view> parts);
// Unsigned byte-wise comparison: true when both have the same length and bytes.
bool TextsEqual(std::string_view a, std::string_view b);

// Code page 936 full-width form: the space becomes A1 A1, "!".."}" become A3 (c + 0x80), "~" becomes
// A1 AB, double-byte characters stay, every other single byte stays. Half-width is the reverse.
Text ToFullWidth(std::string_view text);
Text ToHalfWidth(std::string_view text);

// Converts once from a code page to UTF-16 so that Chinese reads right whatever the system's ANSI page.
std::wstring WideFromCodePage(std::string_view text, unsigned codePage = kChineseCodePage);

}  // namespace framework
