#pragma once
// When a pick's W showed no card at a point not proven, the player is told why that can be and what to
// do, once per game window and client size. This decides when, from the samples of the cycle; the
// message is worded by card/unseen_card_message.h. Portable: no Windows header.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "card/card_cycle.h"
#include "card/game_client_contract.h"
#include "util/win_values.h"

// The samples of one sampler (UI thread's).
class UnseenCardNotes {
public:
    struct Sample {
        std::uintptr_t window = 0;
        SIZE client{0, 0};
        std::optional<CardColour> colour;  // none: the read failed
    };
    struct News {
        // Every sample of the cast's time read one colour, or a read failed: the picture itself is
        // suspect (a game in exclusive fullscreen can give screen readers a black or frozen one).
        bool samePictureOrFailed = false;
    };
    // Each sample, with the cycle as it stands after it and whether the calibration window is open;
    // news once, at the end of a pick's cast time that showed no card, for a window and size not told.
    std::optional<News> Note(const CardCycle& cycle, std::uint32_t nowMs, const Sample& sample, bool calibrating);
    // A pick's cycle whose silence is not judged yet: the samples must go on until it is.
    bool AwaitsASample() const { return !judged_; }

private:
    std::uint16_t number_ = 0;
    std::uint32_t startMs_ = 0;
    bool judged_ = true;  // nothing to judge before the first cycle
    std::optional<CardColour> first_;
    bool oneColour_ = true, failed_ = false;
    std::vector<std::pair<std::uintptr_t, SIZE>> told_;
};
