#pragma once
// Saving a calibration into the settings file: the [Card] keys Point, Yellow, Red and Tolerance set,
// and every other byte of the file kept as the player left it (card/settings_edit.h).

#include <string>

#include "card/calibration.h"

// False when the file cannot be read or written (a folder closed to writing, say); the caller then
// shows CalibratedCardText (card/calibration.h) for the player to copy by hand.
bool SaveCalibratedCard(const std::wstring& iniPath, const CardCalibration& calibration);
