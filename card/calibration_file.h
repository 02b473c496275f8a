#pragma once
// Saving a calibration into the settings file: the [Card] keys Point, Yellow, Red and Tolerance,
// written one by one so every other key and comment of the file stays as the player left it.

#include <string>

#include "card/settings.h"

// False when the file cannot be written (a folder closed to writing, say); the caller then shows
// CalibratedCardText (card/calibration.h) for the player to copy by hand.
bool SaveCalibratedCard(const std::wstring& iniPath, const CardSettings& settings);
