// QuorvelDesktopKeeper.exe: keeps Wine's desktop process alive for a whole test run.
//
// Wine closes its desktop process about a second after the last program that uses the desktop ends,
// and the next program that needs it starts it again. Under CTest that program is a test whose output
// is a pipe: the restarted desktop process inherits the pipe and keeps CTest waiting, and on a machine
// with two cores several tests starting it at once were seen to wait for ever. Run once before the
// tests, this program starts a copy of itself that holds the desktop until the Wine server is stopped
// or `--release` is run, and returns when the desktop is there. A second run finds the holder and
// returns at once. `--release` ends the holder: a Wine server that is not the project's own is left
// running, and the holder would otherwise keep it (and the desktop) up for ever.

#include <windows.h>

#include <cstring>
#include <string>

#include "framework/handles.h"

namespace {

constexpr wchar_t kHolderMutex[] = L"Local\\QuorvelDesktopKeeper";
constexpr wchar_t kReadyEvent[] = L"Local\\QuorvelDesktopKeeperReady";
constexpr wchar_t kReleaseEvent[] = L"Local\\QuorvelDesktopKeeperRelease";
constexpr char kHoldArgument[] = "--hold";
constexpr char kReleaseArgument[] = "--release";
constexpr DWORD kReadyTimeoutMs = 60000;

constexpr int kExitReady = 0;
constexpr int kExitNotReady = 1;

int Hold() {
    framework::UniqueHandle holder(CreateMutexW(nullptr, FALSE, kHolderMutex));
    if (!holder || GetLastError() == ERROR_ALREADY_EXISTS) return kExitReady;
    framework::UniqueHandle release(CreateEventW(nullptr, TRUE, FALSE, kReleaseEvent));
    if (!release) return kExitNotReady;
    // Asking for the desktop window attaches this thread to the desktop and waits for Wine's desktop
    // process to start; while this thread lives, the desktop has a user and stays open.
    GetDesktopWindow();
    framework::UniqueHandle ready(OpenEventW(EVENT_MODIFY_STATE, FALSE, kReadyEvent));
    if (ready) SetEvent(ready.get());
    WaitForSingleObject(release.get(), INFINITE);
    return kExitReady;
}

int Release() {
    framework::UniqueHandle release(OpenEventW(EVENT_MODIFY_STATE, FALSE, kReleaseEvent));
    if (release) SetEvent(release.get());
    return kExitReady;
}

int StartHolder() {
    framework::UniqueHandle running(OpenMutexW(SYNCHRONIZE, FALSE, kHolderMutex));
    if (running) return kExitReady;
    framework::UniqueHandle ready(CreateEventW(nullptr, TRUE, FALSE, kReadyEvent));
    if (!ready) return kExitNotReady;

    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string commandLine = std::string("\"") + self + "\" " + kHoldArgument;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
        return kExitNotReady;
    framework::UniqueHandle process(info.hProcess);
    framework::UniqueHandle thread(info.hThread);
    const HANDLE waits[] = {ready.get(), process.get()};
    // The holder ending first means another holder won the race and the desktop is held already.
    const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, kReadyTimeoutMs);
    return woken == WAIT_OBJECT_0 || woken == WAIT_OBJECT_0 + 1 ? kExitReady : kExitNotReady;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc > 1 && std::strcmp(__argv[1], kHoldArgument) == 0) return Hold();
    if (__argc > 1 && std::strcmp(__argv[1], kReleaseArgument) == 0) return Release();
    return StartHolder();
}
