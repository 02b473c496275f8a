#pragma once
// Quorvel.ini beside Quorvel.exe: read once at start-up, never written by reading it.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "settings/settings.h"

// The settings file's full path: Quorvel.ini in the run directory.
std::wstring SettingsFilePath();
// The file's text, as its grammar reads it; none when there is no file. When it cannot be read (a
// folder of that name, another program holding it open, no right to read it) why says so.
std::optional<SettingsText> ReadSettingsText(const std::wstring& path, std::optional<SettingRefusal>& why);
// The settings the file at path gives (the defaults where it has no readable value, or no file).
CardSettings ReadSettingsFile(const std::wstring& path, std::vector<SettingsProblem>& problems);
// Shows one message naming every value that cannot be read, without waiting for the player; nothing
// when there are none.
void ReportSettingsProblems(const std::vector<SettingsProblem>& problems);
// Start-up: reads the file, uses what it gives and reports what it cannot read.
void LoadSettingsFile();
