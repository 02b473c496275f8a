#pragma once
// Finding the three card colours from what one point showed while the player cycled the cards: the
// stable colours that come round there, told apart by hue, and a tolerance from the spread seen in
// each. Plain values only, so a table test reaches every decision without a window.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "card/settings.h"

enum class CardHue { None, Yellow, Red, Blue };

// Yellow: red and green both well above blue; red: red the largest and green low; blue: blue the
// largest. Greys, dark pixels and greens are none of them.
CardHue HueOf(CardColour colour);

struct FoundCards {
    CardColour yellow, red, blue;
    std::int32_t tolerance = 0;  // from the largest per-channel spread seen in the yellow or the red card
};

struct CardSearch {
    std::optional<FoundCards> found;  // none: the three cards could not be told apart
    // Which cards showed as a stable colour at least once, found or not.
    bool sawYellow = false, sawRed = false, sawBlue = false;
};

// samples: the point's colour read at a steady rate over the watch, in order.
CardSearch FindCardColours(const std::vector<CardColour>& samples);

// The [Card] keys a calibration writes, in file order, with their values as the file holds them:
// Point, Yellow, Red, Tolerance. Blue has no key: a pick takes it for "neither yellow nor red".
std::vector<std::pair<std::string, std::string>> CalibratedCardKeys(const CardSettings& settings);
// The same keys as settings-file lines under their [Card] header, joined by "\r\n": what a player
// copies into the file by hand when it cannot be written.
std::string CalibratedCardText(const CardSettings& settings);

// The active settings with the calibrated point, colours and tolerance; keys and timeout kept.
CardSettings CalibratedSettings(const CardSettings& active, std::int32_t pointX, std::int32_t pointY,
                                const FoundCards& cards);
