#pragma once
// Saving a calibration into the settings file: the [Card] keys Point, Yellow, Red and Tolerance set
// where the next start reads them, and every other byte of the file kept as the player left it
// (settings/settings_grammar.h).

#include <optional>
#include <string>

#include "calibration/calibration.h"

// Why the file did not take it (read-only, no text, could not be read or written); none when it
// did. The caller then shows CalibratedCardText (calibration/calibration.h) for the player to copy by hand.
std::optional<SettingRefusal> SaveCalibratedCard(const std::wstring& iniPath, const CardCalibration& calibration);
