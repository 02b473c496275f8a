/*
 * Starts a program or a named routine of the test binary in a child process and watches it until
 * it ends. Static ChildRegistration objects fill a name table; RunChild starts the same executable
 * with "--child name", and RunChildIfAsked in that new process looks the name up and runs it.
 * RunProgram does the launching and polls: it reads and dismisses dialogs, looks for a crash
 * debugger and enforces the timeout, gathering what it sees in a ChildResult. Parent and child
 * share scratch file names through an environment variable.
 */
#include "support/child_process.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <map>
#include <set>
#include <string>

#include "framework/handles.h"
#include "framework/text.h"

namespace {

// The map is built on first use, so registrations made during static initialisation in other
// source files find it ready whatever order they run in.
std::map<std::string, ChildRoutine>& Routines() {
    static std::map<std::string, ChildRoutine> routines;
    return routines;
}

struct DialogSearch {
    DWORD processId;
    HWND dialog;
};

// Returning FALSE stops the enumeration at the first match; without one, search->dialog stays
// null, which callers take as "no dialog".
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

// Ends a winedbg that the process started for its unhandled exception; true when there was one.
bool EndCrashDebuggerOf(DWORD processId) {
    framework::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    bool found = false;
    for (BOOL more = snapshot && Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ParentProcessID != processId || lstrcmpiW(entry.szExeFile, L"winedbg.exe") != 0) continue;
        found = true;
        framework::UniqueHandle debugger(OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID));
        if (debugger) TerminateProcess(debugger.get(), 1);
    }
    return found;
}

}  // namespace

// A second registration under the same name replaces the first.
ChildRegistration::ChildRegistration(const char* name, ChildRoutine routine) { Routines()[name] = routine; }

// An unknown name still counts as asked for: it returns true with exit code 99, so the mistake
// shows up in the parent's result.
bool RunChildIfAsked(int argc, char** argv, int& exitCode) {
    if (argc < 3 || std::string(argv[1]) != "--child") return false;
    auto found = Routines().find(argv[2]);
    exitCode = found == Routines().end() ? 99 : found->second();
    return true;
}

ChildResult RunChild(const char* name, DWORD timeoutMs) {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    // Parent and child agree on scratch paths through the parent's process id.
    SetEnvironmentVariableA("QUORVEL_TEST_FAMILY", std::to_string(GetCurrentProcessId()).c_str());
    ProgramStart start;
    start.commandLine = std::string("\"") + self + "\" --child " + name;
    start.timeoutMs = timeoutMs;
    return RunProgram(start);
}

// If the process cannot be created, the result keeps its defaults: exitCode STILL_ACTIVE and
// timedOut false.
ChildResult RunProgram(const ProgramStart& start) {
    std::wstring commandLine = start.wideCommandLine.empty() ? framework::WideFromCodePage(start.commandLine, CP_ACP)
                                                             : start.wideCommandLine;
    const std::wstring currentDirectory = framework::WideFromCodePage(start.currentDirectory, CP_ACP);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    ChildResult result;
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                        currentDirectory.empty() ? nullptr : currentDirectory.c_str(), &startup, &info))
        return result;
    framework::UniqueHandle process(info.hProcess);
    framework::UniqueHandle thread(info.hThread);
    if (start.whileSuspended) start.whileSuspended(info);
    ResumeThread(thread.get());

    std::set<HWND> dismissed;
    const DWORD begun = GetTickCount();
    // The 50 ms wait is also the polling interval, and it ends early when the process exits.
    while (WaitForSingleObject(process.get(), 50) == WAIT_TIMEOUT) {
        if (start.whileRunning) start.whileRunning(info.dwProcessId);
        DialogSearch search{info.dwProcessId, nullptr};
        EnumWindows(FindDialogOfProcess, reinterpret_cast<LPARAM>(&search));
        if (search.dialog) {
            // The box may be found before its text exists; dismiss it only once the text is read.
            std::wstring text;
            EnumChildWindows(search.dialog, CollectStaticText, reinterpret_cast<LPARAM>(&text));
            if (!text.empty()) {
                // A box may still be open at the next poll. The set keeps it from being counted
                // twice, while OK is posted again each time: one box seen in three polls gives
                // messageBoxCount 1 and three posts.
                if (dismissed.insert(search.dialog).second) {
                    if (result.messageBoxCount++ == 0) result.messageBoxText = text;
                    result.messageBoxTexts.push_back(text);
                }
                PostMessageW(search.dialog, WM_COMMAND, IDOK, 0);
            }
        }
        // Exit code 97 marks an end after a crash debugger, 98 an end by timeout.
        if (EndCrashDebuggerOf(info.dwProcessId)) {
            result.crashDebuggerStarted = true;
            TerminateProcess(process.get(), 97);
            WaitForSingleObject(process.get(), 5000);
            break;
        }
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        if (GetTickCount() - begun > start.timeoutMs) {
            TerminateProcess(process.get(), 98);
            WaitForSingleObject(process.get(), 5000);
            result.timedOut = true;
            break;
        }
    }
    GetExitCodeProcess(process.get(), &result.exitCode);
    return result;
}

// Polls in two stages, and timeoutMs limits only the first: once a box has shown, the wait for it
// to go has no limit.
bool AwaitOwnMessageBoxRead(DWORD timeoutMs) {
    auto box = [] {
        DialogSearch search{GetCurrentProcessId(), nullptr};
        EnumWindows(FindDialogOfProcess, reinterpret_cast<LPARAM>(&search));
        return search.dialog;
    };
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!box()) {
        if (GetTickCount64() > deadline) return false;
        Sleep(20);
    }
    while (box()) Sleep(20);
    return true;
}

// Both sides are lowered before the search, so "Disk FULL" says "full"; an empty part is found in
// any text.
bool TextSays(const std::wstring& text, const std::string& part) {
    auto lower = [](std::wstring s) {
        std::transform(s.begin(), s.end(), s.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
        return s;
    };
    return lower(text).find(lower(framework::WideFromCodePage(part, CP_ACP))) != std::wstring::npos;
}

// In a child the family is the parent's process id, so both get the same path for a tag: "log"
// with family 1234 ends in quorvel-log-1234.tmp. Without the variable, the process's own id is
// used.
std::string ScratchPath(const char* tag) {
    char directory[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, directory);
    char family[32] = {};
    if (!GetEnvironmentVariableA("QUORVEL_TEST_FAMILY", family, sizeof family))
        snprintf(family, sizeof family, "%lu", GetCurrentProcessId());
    return std::string(directory) + "quorvel-" + tag + "-" + family + ".tmp";
}
