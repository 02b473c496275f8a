/*
 * Merges a calibration's keys into the settings text and writes the whole file back. The checks
 * run before the write, and the first that fails returns its reason, so a refused file is never
 * opened for writing here.
 */
#include "calibration/calibration_file.h"

#include <windows.h>

#include "framework/files.h"
#include "settings/settings_file.h"

std::optional<SettingRefusal> SaveCalibratedCard(const std::wstring& iniPath, const CardCalibration& calibration) {
    const DWORD attributes = framework::FileAttributes(iniPath);
    // A failed attribute query returns all bits set, which would pass for read-only; the first
    // test lets a missing file through.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return SettingRefusal{"它是只读的，Quorvel 不改动它", "it is read-only, and Quorvel leaves it so"};
    std::optional<SettingRefusal> unreadable;
    std::optional<SettingsText> text = ReadSettingsText(iniPath, unreadable);
    if (unreadable) return unreadable;
    // Neither text nor refusal: start from empty text, so the keys can still be written.
    if (!text) text.emplace("", nullptr);
    // Lines added to bytes that are no text would not read back.
    if (const auto notText = text->notText()) return WhyNotText(*notText);
    const std::string saved = text->WithKeys(kCardSection, CalibratedCardKeys(calibration));
    if (framework::WriteByteSet(iniPath, framework::ByteSet(saved.begin(), saved.end()))) return std::nullopt;
    const DWORD error = GetLastError();
    if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL)
        return SettingRefusal{"磁盘已满，原文件保持不变", "the disk is full, and the file is left as it was"};
    return SettingRefusal{"Windows 错误 " + std::to_string(error) + "，原文件保持不变",
                          "Windows error " + std::to_string(error) + ", and the file is left as it was"};
}
