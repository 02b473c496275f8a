/*
 * Reads the whole settings file into memory, lets WithSectionKeys put the calibrated keys into
 * that text, and writes the result back to the same path.
 */
#include "card/calibration_file.h"

#include <windows.h>

#include "card/calibration.h"
#include "card/settings_edit.h"
#include "framework/files.h"

bool SaveCalibratedCard(const std::wstring& iniPath, const CardCalibration& calibration) {
    std::string file;
    if (framework::FileExists(iniPath)) {
        const std::optional<framework::ByteSet> bytes = framework::ReadByteSet(iniPath);
        // Going on with empty text here would overwrite the player's other settings.
        if (!bytes) return false;
        file.assign(bytes->begin(), bytes->end());
    }
    const std::string saved = WithSectionKeys(file, kCardSection, CalibratedCardKeys(calibration));
    return framework::WriteByteSet(iniPath, framework::ByteSet(saved.begin(), saved.end()));
}
