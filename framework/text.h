#pragma once
// Texts are byte strings in an ANSI code page (the tool's own are code page 936, made at run time from
// the UTF-8 literals of its sources); byte sets are counted bytes. Both are compared byte for byte.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/full_width.h"

namespace framework {

using Text = std::string;
using ByteSet = std::vector<std::uint8_t>;

constexpr unsigned kChineseCodePage = 936;

Text DecimalText(std::int64_t value);
Text JoinTexts(std::initializer_list<std::string_view> parts);
// Unsigned byte-wise comparison: true when both have the same length and bytes.
bool TextsEqual(std::string_view a, std::string_view b);

// Converts once from a code page to UTF-16 so that Chinese reads right whatever the system's ANSI page.
std::wstring WideFromCodePage(std::string_view text, unsigned codePage = kChineseCodePage);
// The way back: UTF-16 into a code page's bytes.
Text CodePageFromWide(std::wstring_view wide, unsigned codePage = kChineseCodePage);
// The tool's own words, written in UTF-8 in its sources, as the code page 936 bytes its windows hold.
Text ChineseText(std::string_view utf8);

}  // namespace framework
