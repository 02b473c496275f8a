#include "card/calibration_file.h"

#include <windows.h>

#include "card/calibration.h"

namespace {

constexpr wchar_t kCardSection[] = L"Card";

// The keys and values are ASCII digits, commas and letters: widened byte by byte.
std::wstring Wide(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

}  // namespace

bool SaveCalibratedCard(const std::wstring& iniPath, const CardSettings& settings) {
    for (const auto& [key, value] : CalibratedCardKeys(settings)) {
        if (!WritePrivateProfileStringW(kCardSection, Wide(key).c_str(), Wide(value).c_str(), iniPath.c_str()))
            return false;
    }
    return true;
}
