#pragma once
// The card colour sampler: the colour of the card point of the game client, kept as the texts the
// watches compare.

#include <windows.h>

#include <cstdint>
#include <optional>

#include "card/game_client_contract.h"
#include "card/pick_rule.h"
#include "framework/text.h"

// Texts of the last sample; unset until the first sample, and an unset text reads as empty.
extern std::optional<framework::Text> redText;
extern std::optional<framework::Text> greenText;
extern std::optional<framework::Text> blueText;
// Red, green and blue of the card point in decimal, joined: written and read on the UI thread only.
extern std::optional<framework::Text> currentSignature;
// The same sample's channels, for comparisons with a tolerance; unset until the first sample.
extern std::optional<CardColour> currentSample;

// What a pixel that cannot be read counts as: 255 on every channel, as ReadPixelColor's channel
// modes give for it.
inline constexpr CardColour kUnreadableColour{255, 255, 255};

// The game client's top-level window; 0 when it is not running.
HWND FindGameClient();

// The pixel at (x, y) of the game client's client area (the screen point itself when there is no
// client): one lookup of the client and one read of the screen, so the three channels are of one
// moment. None when the pixel cannot be read (off every screen, the client minimised). Any thread.
std::optional<CardColour> ReadCardPoint(std::int32_t x, std::int32_t y);
// The same read in a client already looked up (0: the screen point).
std::optional<CardColour> ReadClientPoint(HWND client, std::int32_t x, std::int32_t y);

// The tick of 时钟5: one read of the active settings' card point, published as the texts above.
void SampleCardColor();
void BuildCardSignature();
// The signature and the channels as they stand (UI thread).
CardSample LastSample();

// Frees the sampler's texts that are set.
void ReleaseSamplerTexts();
