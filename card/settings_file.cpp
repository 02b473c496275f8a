#include "card/settings_file.h"

#include <windows.h>

#include "framework/files.h"
#include "framework/runtime.h"
#include "framework/text.h"

namespace {

// Longer than any value the file may rightly hold; a longer one is cut and then fails to read.
constexpr DWORD kLongestValue = 256;
// What the profile API gives for a key that is not there: a text no value of the file can be.
constexpr wchar_t kMissing[] = L"\x01missing\x01";

std::wstring Wide(std::string_view utf8) { return framework::WideFromCodePage(utf8, CP_UTF8); }

}  // namespace

std::wstring SettingsFilePath() {
    return framework::RunDirectory() + L"\\Quorvel.ini";
}

CardSettings ReadSettingsFile(const std::wstring& path, std::vector<SettingsProblem>& problems) {
    const SettingLookup lookup = [&path](std::string_view section, std::string_view key) -> std::optional<std::string> {
        wchar_t value[kLongestValue] = L"";
        const DWORD length = GetPrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), kMissing, value,
                                                      kLongestValue, path.c_str());
        const std::wstring text(value, length);
        if (text == kMissing) return std::nullopt;
        return framework::CodePageFromWide(text, CP_UTF8);
    };
    return SettingsFrom(lookup, problems);
}

void ReportSettingsProblems(const std::vector<SettingsProblem>& problems) {
    if (!problems.empty()) framework::ShowPlayerMessage(ProblemsMessage(problems));
}

void LoadSettingsFile() {
    std::vector<SettingsProblem> problems;
    UseSettings(ReadSettingsFile(SettingsFilePath(), problems));
    ReportSettingsProblems(problems);
}
