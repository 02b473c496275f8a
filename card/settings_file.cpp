#include "card/settings_file.h"

#include <windows.h>

#include <memory>

#include "framework/files.h"
#include "framework/text.h"
#include "util/window_helpers.h"

namespace {

// Longer than any value the file may rightly hold; a longer one is cut and then fails to read.
constexpr DWORD kLongestValue = 256;
// What the profile API gives for a key that is not there: a text no value of the file can be.
constexpr wchar_t kMissing[] = L"\x01missing\x01";

std::wstring Wide(std::string_view utf8) { return framework::WideFromCodePage(utf8, CP_UTF8); }

DWORD WINAPI ShowSettingsMessage(void* parameter) {
    const std::unique_ptr<std::wstring> message(static_cast<std::wstring*>(parameter));
    MessageBoxW(nullptr, message->c_str(), L"Quorvel", MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
    return 0;
}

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
    if (problems.empty()) return;
    auto message = std::make_unique<std::wstring>(Wide(ProblemsMessage(problems)));
    void* parameter = message.get();
    if (StartThread(ShowSettingsMessage, reinterpret_cast<std::uintptr_t>(parameter)) != 0) {
        message.release();  // the thread owns it now
        return;
    }
    // No thread to spare: told here, late rather than never.
    ShowSettingsMessage(message.release());
}

void LoadSettingsFile() {
    std::vector<SettingsProblem> problems;
    UseSettings(ReadSettingsFile(SettingsFilePath(), problems));
    ReportSettingsProblems(problems);
}
