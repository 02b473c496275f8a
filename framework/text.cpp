/*
 * Converts between code page bytes and UTF-16, which is also the middle step from UTF-8 to code
 * page 936, and holds a few small text helpers.
 */
#include "framework/text.h"

#include <windows.h>

namespace framework {

Text DecimalText(std::int64_t value) { return std::to_string(value); }

Text JoinTexts(std::initializer_list<std::string_view> parts) {
    Text joined;
    for (std::string_view part : parts) joined.append(part);
    return joined;
}

bool TextsEqual(std::string_view a, std::string_view b) { return a == b; }

std::wstring WideFromCodePage(std::string_view text, unsigned codePage) {
    // Both conversions leave early on empty text, because the Windows calls treat a length of 0 as
    // an error.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // The first call only measures. With an explicit length no terminator is counted, so the
    // string gets exactly the converted characters; a failure gives an empty string.
    const int wideSize = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wideSize > 0 ? wideSize : 0), L'\0');
    if (wideSize > 0) MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), wideSize);
    return wide;
}

Text CodePageFromWide(std::wstring_view wide, unsigned codePage) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int byteSize = WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    Text bytes(static_cast<std::size_t>(byteSize > 0 ? byteSize : 0), '\0');
    if (byteSize > 0) WideCharToMultiByte(codePage, 0, wide.data(), size, bytes.data(), byteSize, nullptr, nullptr);
    return bytes;
}

// "中" goes from three UTF-8 bytes through one UTF-16 unit to two bytes.
Text ChineseText(std::string_view utf8) { return CodePageFromWide(WideFromCodePage(utf8, CP_UTF8)); }

}  // namespace framework
