// QuorvelPractice.exe: a stand-in for the game client, so the tool can be tried without the game.

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/handles.h"
#include "framework/text.h"
#include "tools/practice/practice_log.h"
#include "tools/practice/practice_log_file.h"
#include "tools/practice/practice_options.h"
#include "tools/practice/practice_window.h"

namespace {

constexpr int kExitBadCommandLine = 2;
constexpr int kExitNoWindow = 1;
constexpr wchar_t kCaption[] = L"Quorvel practice";

// A GUI program has no console of its own: stderr reaches someone only when the starter gave one.
void WriteToStandardError(const std::string& text) {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    // The starter may have given no handle or one that is no longer valid; GetFileType reports the
    // latter as unknown.
    if (!error || error == INVALID_HANDLE_VALUE || GetFileType(error) == FILE_TYPE_UNKNOWN) return;
    DWORD written = 0;
    WriteFile(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// The texts are UTF-8: stderr takes their bytes, the box their characters.
void Tell(const std::string& text, UINT icon) {
    WriteToStandardError(text);
    MessageBoxW(nullptr, framework::WideFromCodePage(text, CP_UTF8).c_str(), kCaption, MB_OK | icon | MB_SETFOREGROUND);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Skips the program's own path, which comes first in __argv.
    const std::vector<std::string> args(__argv + 1, __argv + __argc);
    const practice::ParsedOptions parsed = practice::ParseOptions(args);
    if (!parsed.error.empty()) {
        Tell(parsed.error + "\r\n\r\n" + practice::UsageText(), MB_ICONERROR);
        return kExitBadCommandLine;
    }
    // Tested after the error, so --help beside a bad argument reports the error and exits with 2.
    if (parsed.options.helpAsked) {
        Tell(practice::UsageText(), MB_ICONINFORMATION);
        return 0;
    }

    practice::PracticeWindowSettings settings;
    settings.cycleMs = parsed.options.cycleMs;
    settings.look = parsed.options.look;
    if (!parsed.options.logPath.empty()) {
        // Opened before the window is created, so a bad path ends the program with no window
        // shown. The handle then moves into the window with the settings.
        settings.log = practice::OpenLogForAppending(parsed.options.logPath);
        if (!settings.log) {
            Tell("The log file \"" + parsed.options.logPath + "\" cannot be opened for writing.\r\n\r\n" +
                     practice::UsageText(),
                 MB_ICONERROR);
            return kExitBadCommandLine;
        }
    }
    if (!practice::CreatePracticeWindow(std::move(settings))) {
        Tell("The practice window could not be created.\r\n", MB_ICONERROR);
        return kExitNoWindow;
    }
    MSG msg;
    // GetMessageA gives 0 for WM_QUIT and -1 for an error; testing for above 0 ends the loop on
    // both.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
