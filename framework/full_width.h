#pragma once
// Full-width and half-width forms of code page 936 texts, as the typewriter cuts and gives them.

#include <string>
#include <string_view>

namespace framework {

// The space becomes A1 A1, "!".."}" become A3 (c + 0x80), "~" becomes A1 AB, double-byte characters
// stay, every other single byte stays. Half width is the reverse: each full-width pair that has a
// single-byte counterpart becomes that byte, everything else stays.
std::string ToFullWidth(std::string_view text);
std::string ToHalfWidth(std::string_view text);

}  // namespace framework
