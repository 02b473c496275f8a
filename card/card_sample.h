#pragma once
// What the sampler is asked for and what it answers, as plain values: the followed cycle and the
// messages of an unseen card take them without the sampler itself (card/card_sampler.h).

#include <windows.h>

#include <optional>

#include "card/game_client_contract.h"

// What a pixel that cannot be read counts as: 255 on every channel, as ReadPixelColor's channel
// modes give for it.
inline constexpr CardColour kUnreadableColour{255, 255, 255};

// What the sampler's thread is asked for: a read at the settings' point, or, with none, at the point
// the client's size gives.
struct SampleRequest {
    std::optional<game_client::ClientPoint> settingsPoint;
};
// What it found: the game client's window (0: none) and its client's size (0 x 0 with no client or a
// minimised one), the point read (the screen's contract point with no client; none where the client
// gives none), whether that point is the settings', and the colour, white when the read failed.
struct SampleAnswer {
    HWND window = nullptr;
    SIZE client{0, 0};
    std::optional<game_client::ClientPoint> point;
    bool pointFromSettings = false;
    CardColour colour = kUnreadableColour;
    bool readFailed = true;
};
