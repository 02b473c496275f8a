#pragma once
// When a watch locks its card: a decision on the sampler's last sample and the card settings.
// Portable: no Windows header.

#include <cstdint>
#include <optional>
#include <string_view>

#include "card/card_settings.h"

enum class CardPick { Yellow, Red, Blue };

// What the sampler saw last: its signature (empty while unset), and its channels once a sample is in.
struct CardSample {
    std::string_view signature;
    std::optional<CardColour> colour;
};

// Tolerance 0: the signature equals the card's, byte for byte, and so do the channels when they are
// known (a signature alone cannot tell 1,11,1 from 11,1,1). Above 0: every channel is known and
// differs from the card's by at most the tolerance.
bool CardShows(CardColour card, std::int32_t tolerance, const CardSample& sample);
// Yellow and red: their card shows; blue: neither of them does, whatever else is there.
bool PickRuleHolds(CardPick pick, const CardSample& sample, const CardSettings& settings);
