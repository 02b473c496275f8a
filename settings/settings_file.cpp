#include "settings/settings_file.h"

#include "framework/files.h"
#include "framework/runtime.h"
#include "framework/text.h"

namespace {

std::string Utf8FromCodePage(std::string_view text) {
    return framework::CodePageFromWide(framework::WideFromCodePage(text, CP_ACP), CP_UTF8);
}

}  // namespace

std::wstring SettingsFilePath() {
    return framework::RunDirectory() + L"\\Quorvel.ini";
}

std::optional<SettingsText> ReadSettingsText(const std::wstring& path, std::optional<SettingRefusal>& why) {
    const DWORD attributes = framework::FileAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        why = SettingRefusal{"这是一个文件夹", "it is a folder"};
        return std::nullopt;
    }
    const std::optional<framework::ByteSet> bytes = framework::ReadByteSet(path);
    if (!bytes) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
            why = SettingRefusal{"另一个程序正打开着它，不让读取", "another program holds it open and lets no one read it"};
        else if (error == ERROR_ACCESS_DENIED)
            why = SettingRefusal{"没有读取它的权限", "there is no right to read it"};
        else
            why = SettingRefusal{"Windows 错误 " + std::to_string(error), "Windows error " + std::to_string(error)};
        return std::nullopt;
    }
    return SettingsText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), Utf8FromCodePage);
}

CardSettings ReadSettingsFile(const std::wstring& path, std::vector<SettingsProblem>& problems) {
    std::optional<SettingRefusal> why;
    const std::optional<SettingsText> text = ReadSettingsText(path, why);
    if (why) problems.push_back(FileProblem(*why));
    return text ? SettingsFromText(*text, problems) : CardSettings{};
}

void ReportSettingsProblems(const std::vector<SettingsProblem>& problems) {
    if (!problems.empty()) framework::ShowPlayerMessage(ProblemsMessage(problems));
}

void LoadSettingsFile() {
    std::vector<SettingsProblem> problems;
    UseSettings(ReadSettingsFile(SettingsFilePath(), problems));
    ReportSettingsProblems(problems);
}
