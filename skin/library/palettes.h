#pragma once
// The 58 built-in skins, made from a table of palettes. Skin 2 is the one the tool wears.

#include <optional>

#include "skin/library/skin_format.h"

namespace skin {

inline constexpr int kBuiltInSkinCount = 58;

// Skin number 1..kBuiltInSkinCount; none for any other number.
std::optional<Skin> BuiltInSkin(int number);

}  // namespace skin
