#pragma once
// The card colour sampler and the three card picks.

#include <windows.h>

#include <optional>

#include "framework/text.h"

// Texts of the last sample; unset until the first tick, and an unset text reads as empty.
extern std::optional<framework::Text> redText;
extern std::optional<framework::Text> greenText;
extern std::optional<framework::Text> blueText;
extern std::optional<framework::Text> currentSignature;

void SampleCardColor();
void OnYellowWatchTick();
void OnRedWatchTick();
void OnBlueWatchTick();

// Frees the sampler's texts that are set.
void ReleaseSamplerTexts();
