#pragma once
// Finding the three card colours from what one point showed while the player cycled the cards: the
// stable colours that come round there, told apart by hue, and a tolerance from what separates them.
// Plain values only, so a table test reaches every decision without a window.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "card/owned_keys.h"
#include "settings/settings.h"

enum class CardHue { None, Yellow, Red, Blue };

// Yellow: red and green both well above blue; red: red the largest and green low; blue: blue the
// largest. Greys, dark pixels and greens are none of them.
CardHue HueOf(CardColour colour);

struct FoundCards {
    CardColour yellow, red, blue;
    // Up to half the smallest distance between two cards' colours (capped), and at least the spread
    // seen plus a margin: a few showings cannot show how much a card varies between showings.
    std::int32_t tolerance = 0;
};

// Why the cards were not found.
enum class CardsMissing {
    NotSeen,       // a card never showed as a stable colour (the saw… flags say which)
    // A stable colour of that card's hue that the pick rule would not take for it, or only just:
    // the card varied more than the room its colour leaves from the others.
    ShowingMissed,
    TakenForCard,  // a stable colour of no card that the pick rule would take for that card
};

struct CardSearch {
    std::optional<FoundCards> found;
    CardsMissing missing = CardsMissing::NotSeen;
    CardHue card = CardHue::None;  // the card ShowingMissed and TakenForCard concern
    // Which cards showed as a stable colour at least once, found or not.
    bool sawYellow = false, sawRed = false, sawBlue = false;
};

// samples: the point's colour read at a steady rate over the watch, in order. Found only when the
// pick rule (card/pick_rule.h) with the values found takes every stable colour of the watch for the
// card of its hue (neither yellow nor red for a colour of no hue), and none for another card.
CardSearch FindCardColours(const std::vector<CardColour>& samples);

// True when the watch ended while the cards still cycle: its last stable colour is a card's and has
// shown no longer than a card showed in turn before it (a locked card stays on, and the icon at rest
// is no card). The player's W that ends the cycle is then still to come.
bool CardsStillCycling(const std::vector<CardColour>& samples);

// What a calibration found: the card point (client pixels) and the cards' colours there.
struct CardCalibration {
    std::int32_t pointX = 0, pointY = 0;
    FoundCards cards;
};

// The settings with the calibration's point, colours and tolerance; keys and timeout kept.
CardSettings Calibrated(CardSettings settings, const CardCalibration& calibration);
// The [Card] keys a calibration writes, in file order, with their values as the file holds them:
// Point, Yellow, Red, Tolerance. Blue has no key: a pick takes it for "neither yellow nor red".
std::vector<std::pair<std::string, std::string>> CalibratedCardKeys(const CardCalibration& calibration);
// The same keys as settings-file lines under their [Card] header, joined by "\r\n": what a player
// copies into the file by hand when it cannot be written.
std::string CalibratedCardText(const CardCalibration& calibration);
