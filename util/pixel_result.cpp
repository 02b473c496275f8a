/*
 * Reduces a colour value to the one number that a mode selects, without touching the screen.
 */
#include "util/pixel_result.h"

#include <algorithm>

namespace {

constexpr std::int32_t kWholeColour = 0;
constexpr std::int32_t kSpread = 6;
constexpr std::int32_t kUndefinedMode = -1;

std::int32_t Channel(COLORREF colour, int position) { return static_cast<std::int32_t>((colour >> (8 * position)) & 0xFF); }

}  // namespace

std::int32_t PixelResult(COLORREF colour, std::int32_t mode) {
    switch (mode) {
    case kWholeColour: return static_cast<std::int32_t>(colour);
    case 1:
    case 2:
    // Modes 1 to 3 select bytes 0 to 2: mode 2 of 0x332211 gives 0x22.
    case 3: return Channel(colour, mode - 1);
    case kSpread: {
        const std::int32_t red = Channel(colour, 0), green = Channel(colour, 1), blue = Channel(colour, 2);
        // Grey gives 0; channels 200, 50 and 100 give 150.
        return std::max({red, green, blue}) - std::min({red, green, blue});
    }
    default: return kUndefinedMode;
    }
}
