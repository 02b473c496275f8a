/*
 * Folds the samples of one card cycle into a few flags and gives a single verdict on it. A new
 * number or start time resets the flags, and samples within the cast time then feed them. Once
 * judged_ is set, later samples of that cycle return early. told_ outlives the cycles, so a window
 * and size already reported stay silent.
 */
#include "card/unseen_card.h"

#include <algorithm>

std::optional<UnseenCardNotes::News> UnseenCardNotes::Note(const CardCycle& cycle, std::uint32_t nowMs,
                                                          const Sample& sample, bool calibrating) {
    if (cycle.number != number_ || cycle.startMs != startMs_) {
        number_ = cycle.number;
        startMs_ = cycle.startMs;
        judged_ = !cycle.running || !cycle.startedByPick;
        first_.reset();
        oneColour_ = true;
        failed_ = false;
    }
    if (judged_) return std::nullopt;
    // Unsigned subtraction keeps the elapsed time right when the clock wraps: start 0xFFFFFFF0 and
    // now 0x10 give 32.
    if (nowMs - startMs_ < game_client::kCastShowsACardMs) {
        if (!sample.colour)
            failed_ = true;
        else if (!first_)
            first_ = sample.colour;
        else if (*sample.colour != *first_)
            oneColour_ = false;
    }
    // The calibration watches its own cycles; a card seen, or a point proven, ends the question.
    if (calibrating || cycle.calibrating || cycle.showedACard || cycle.pointProven) {
        judged_ = true;
        return std::nullopt;
    }
    if (!CycleUnseen(cycle, nowMs)) {
        // Ended by W or by its time before its silence said anything.
        if (!CycleRuns(cycle, nowMs)) judged_ = true;
        return std::nullopt;
    }
    judged_ = true;
    const bool told = std::any_of(told_.begin(), told_.end(), [&](const auto& place) {
        return place.first == sample.window && place.second.cx == sample.client.cx && place.second.cy == sample.client.cy;
    });
    if (told) return std::nullopt;
    told_.emplace_back(sample.window, sample.client);
    // With no sample inside the cast time oneColour_ still holds its reset value, so the news says
    // true then too.
    return News{oneColour_ || failed_};
}
