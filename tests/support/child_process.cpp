#include "support/child_process.h"

#include <cstdio>
#include <map>
#include <string>

#include "framework/handles.h"

namespace {

std::map<std::string, ChildRoutine>& Routines() {
    static std::map<std::string, ChildRoutine> routines;
    return routines;
}

struct DialogSearch {
    DWORD processId;
    HWND dialog;
};

BOOL CALLBACK FindDialogOfProcess(HWND hwnd, LPARAM lParam) {
    auto* search = reinterpret_cast<DialogSearch*>(lParam);
    DWORD processId = 0;
    GetWindowThreadProcessId(hwnd, &processId);
    wchar_t className[16] = {};
    GetClassNameW(hwnd, className, 16);
    if (processId != search->processId || std::wstring(className) != L"#32770") return TRUE;
    search->dialog = hwnd;
    return FALSE;
}

BOOL CALLBACK CollectStaticText(HWND hwnd, LPARAM lParam) {
    wchar_t className[16] = {};
    GetClassNameW(hwnd, className, 16);
    if (std::wstring(className) != L"Static") return TRUE;
    wchar_t text[1024] = {};
    GetWindowTextW(hwnd, text, 1024);
    *reinterpret_cast<std::wstring*>(lParam) += text;
    return TRUE;
}

}  // namespace

ChildRegistration::ChildRegistration(const char* name, ChildRoutine routine) { Routines()[name] = routine; }

bool RunChildIfAsked(int argc, char** argv, int& exitCode) {
    if (argc < 3 || std::string(argv[1]) != "--child") return false;
    auto found = Routines().find(argv[2]);
    exitCode = found == Routines().end() ? 99 : found->second();
    return true;
}

ChildResult RunChild(const char* name, DWORD timeoutMs) {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string commandLine = std::string("\"") + self + "\" --child " + name;
    // Parent and child agree on scratch paths through the parent's process id.
    SetEnvironmentVariableA("QUORVEL_TEST_FAMILY", std::to_string(GetCurrentProcessId()).c_str());
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    ChildResult result;
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return result;
    framework::UniqueHandle process(info.hProcess);
    framework::UniqueHandle thread(info.hThread);

    const DWORD start = GetTickCount();
    while (WaitForSingleObject(process.get(), 50) == WAIT_TIMEOUT) {
        DialogSearch search{info.dwProcessId, nullptr};
        EnumWindows(FindDialogOfProcess, reinterpret_cast<LPARAM>(&search));
        if (search.dialog) {
            // The box may be found before its text exists; dismiss it only once the text is read.
            std::wstring text;
            EnumChildWindows(search.dialog, CollectStaticText, reinterpret_cast<LPARAM>(&text));
            if (!text.empty()) {
                if (result.messageBoxText.empty()) result.messageBoxText = text;
                PostMessageW(search.dialog, WM_COMMAND, IDOK, 0);
            }
        }
        if (GetTickCount() - start > timeoutMs) {
            TerminateProcess(process.get(), 98);
            WaitForSingleObject(process.get(), 5000);
            result.timedOut = true;
            break;
        }
    }
    GetExitCodeProcess(process.get(), &result.exitCode);
    return result;
}

std::string ScratchPath(const char* tag) {
    char directory[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, directory);
    char family[32] = {};
    if (!GetEnvironmentVariableA("QUORVEL_TEST_FAMILY", family, sizeof family))
        snprintf(family, sizeof family, "%lu", GetCurrentProcessId());
    return std::string(directory) + "quorvel-" + tag + "-" + family + ".tmp";
}
