/*
 * Decides, from one sample and the settings, whether a pick may lock now. PickRuleHolds turns each
 * pick into one or two CardShows questions, and CardShows compares either the exact signature or
 * each channel within the tolerance. Nothing is kept between calls.
 */
#include "card/pick_rule.h"

namespace {

bool Near(std::uint8_t seen, std::uint8_t wanted, std::int32_t tolerance) {
    const std::int32_t difference = static_cast<std::int32_t>(seen) - static_cast<std::int32_t>(wanted);
    return difference <= tolerance && -difference <= tolerance;
}

}  // namespace

bool CardShows(CardColour card, std::int32_t tolerance, const CardSample& sample) {
    if (tolerance <= 0)
        return sample.signature == game_client::SignatureOf(card).view() && (!sample.colour || *sample.colour == card);
    if (!sample.colour) return false;
    const CardColour& seen = *sample.colour;
    // With tolerance 10, the red card 255,48,86 is matched by 250,58,80, but not once green
    // reaches 59.
    return Near(seen.red, card.red, tolerance) && Near(seen.green, card.green, tolerance) &&
           Near(seen.blue, card.blue, tolerance);
}

bool PickRuleHolds(CardPick pick, const CardSample& sample, const CardSettings& settings) {
    switch (pick) {
    case CardPick::Yellow: return CardShows(settings.yellow, settings.tolerance, sample);
    case CardPick::Red: return CardShows(settings.red, settings.tolerance, sample);
    case CardPick::Blue:
        return !CardShows(settings.yellow, settings.tolerance, sample) &&
               !CardShows(settings.red, settings.tolerance, sample);
    }
    return false;
}
