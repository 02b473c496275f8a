#include "framework/runtime.h"

#include <windows.h>
#include <ole2.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "framework/subclass.h"
#include "framework/worker.h"

namespace framework {
namespace {

std::atomic<ExitRoutine> exitRoutine{nullptr};
std::atomic<int> liveWindows{0};
std::mutex libraryLock;
std::vector<HMODULE> adoptedLibraries;
// The objects the message loop watches beside its queue, set on the loop's thread; their handles
// apart, in the same order, for the wait.
std::vector<LoopWatch> loopWatches;
std::vector<HANDLE> watchedSignals;

// Given back when memory runs out, so that the report and the exit routine still have some.
constexpr std::size_t kMemoryReserveBytes = 512 * 1024;
char* memoryReserve = nullptr;
std::atomic<DWORD> memoryReportThread{0};

void ReleaseAdoptedLibraries() {
    std::vector<HMODULE> libraries;
    {
        std::lock_guard lock(libraryLock);
        libraries.swap(adoptedLibraries);
    }
    for (auto it = libraries.rbegin(); it != libraries.rend(); ++it) FreeLibrary(*it);
}

// operator new calls this instead of throwing: a std::bad_alloc that no one catches ends in
// std::terminate, which neither tells the player nor runs the exit routine.
void OnMemoryExhausted() {
    DWORD reporter = 0;
    if (!memoryReportThread.compare_exchange_strong(reporter, GetCurrentThreadId())) {
        // The report itself found no memory: end without it. Another thread is ending the process.
        if (reporter == GetCurrentThreadId()) ExitProcess(1);
        Sleep(INFINITE);
    }
    delete[] memoryReserve;
    memoryReserve = nullptr;
    FatalError(OutOfMemoryMessage());
}

std::atomic<KeepsForeground> foregroundKeeper{nullptr};
// The window in front that the message box on this thread leaves the foreground to, if any.
thread_local HWND keptInFront = nullptr;

// While the kept window is in front the box is shown beneath it and not activated: Windows honours
// SWP_NOACTIVATE set while a move is asked for, so the box's own show cannot take the foreground.
LRESULT CALLBACK BeneathKeptWindow(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_WINDOWPOSCHANGING && GetForegroundWindow() == keptInFront) {
        auto* place = reinterpret_cast<WINDOWPOS*>(lParam);
        place->flags |= SWP_NOACTIVATE;
        if (!(place->flags & SWP_NOZORDER)) place->hwndInsertAfter = keptInFront;
    }
    return CallBeneath(BeneathKeptWindow, box, message, wParam, lParam);
}

// Puts that procedure on the box as it is made, and refuses any other activation of it while the kept
// window is in front and no click asks for it.
LRESULT CALLBACK KeepForegroundHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && !(reinterpret_cast<const CBT_CREATEWNDW*>(lParam)->lpcs->style & WS_CHILD))
        Subclass(reinterpret_cast<HWND>(wParam), BeneathKeptWindow);
    else if (code == HCBT_ACTIVATE && GetForegroundWindow() == keptInFront &&
             !reinterpret_cast<const CBTACTIVATESTRUCT*>(lParam)->fMouse)
        return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void ShowMessageBox(const std::wstring& text, bool fatal) {
    const KeepsForeground keeps = foregroundKeeper.load();
    const HWND front = GetForegroundWindow();
    keptInFront = front && keeps && keeps(front) ? front : nullptr;
    // A hook of this thread alone: it sees only the box's own windows.
    const HHOOK hook = keptInFront ? SetWindowsHookExW(WH_CBT, KeepForegroundHook, nullptr, GetCurrentThreadId()) : nullptr;
    const UINT foreground = keptInFront ? 0 : MB_SETFOREGROUND;
    MessageBoxW(nullptr, text.c_str(), L"Quorvel", MB_OK | MB_TASKMODAL | foreground | (fatal ? MB_ICONERROR : MB_ICONWARNING));
    if (hook) UnhookWindowsHookEx(hook);
    keptInFront = nullptr;
}

// Warnings shown and not yet read, for WaitUntilWarningsRead.
std::mutex warningsLock;
std::condition_variable warningRead;
int unreadWarnings = 0;

void CountWarning(int change) {
    {
        std::lock_guard lock(warningsLock);
        unreadWarnings += change;
    }
    warningRead.notify_all();
}

DWORD WINAPI ShowWarning(void* parameter) {
    const std::unique_ptr<std::wstring> text(static_cast<std::wstring*>(parameter));
    ShowMessageBox(*text, false);
    CountWarning(-1);
    return 0;
}

// Takes one queued message, if any, and dispatches it; false once the loop is over.
bool DispatchOne() {
    MSG msg;
    // Nothing to take: the wait ended for a message sent from another thread, which the peek handled.
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return true;
    if (msg.message == WM_QUIT) return false;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    // A modal loop run inside that message can take the quit for itself (Wine's move loop for a
    // window closed while being dragged does): the count tells that the loop is over all the same.
    if (liveWindows.load() <= 0) {
        PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        return false;
    }
    return true;
}

}  // namespace

void Initialise() {
    if (!memoryReserve) memoryReserve = new char[kMemoryReserveBytes];
    std::set_new_handler(OnMemoryExhausted);
    OleInitialize(nullptr);
}

bool ShowPlayerMessage(const PlayerMessage& message) {
    CountWarning(+1);
    if (StartWorker(ShowWarning, std::make_unique<std::wstring>(PlayerMessageText(message, false)))) return true;
    CountWarning(-1);
    return false;
}

void KeepForegroundFor(KeepsForeground keeps) { foregroundKeeper.store(keeps); }

void WaitUntilWarningsRead() {
    std::unique_lock lock(warningsLock);
    warningRead.wait(lock, [] { return unreadWarnings == 0; });
}

void SetExitRoutine(ExitRoutine routine) { exitRoutine.store(routine); }

void RunExitRoutine() {
    if (ExitRoutine routine = exitRoutine.exchange(nullptr)) routine();
}

void RunMessageLoop() {
    if (liveWindows.load() <= 0) return;
    for (;;) {
        // One wait for each message taken, as GetMessage makes: input already queued ends it at once,
        // so no peek comes back empty between two waits.
        const auto count = static_cast<DWORD>(watchedSignals.size());
        const DWORD woken =
            MsgWaitForMultipleObjectsEx(count, watchedSignals.data(), INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woken - WAIT_OBJECT_0 < count)
            loopWatches[woken - WAIT_OBJECT_0].handler();
        else if (!DispatchOne())
            return;
    }
}

void WatchInMessageLoop(std::vector<LoopWatch> watches) {
    loopWatches = std::move(watches);
    watchedSignals.clear();
    for (const LoopWatch& watch : loopWatches) watchedSignals.push_back(watch.signal);
}

void HandlePendingMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (msg.message == WM_QUIT) return;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return;
        if (msg.message == WM_QUIT) {
            // Another thread's post slipped in between the two peeks; put it back for the main loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void FatalError(const PlayerMessage& message) {
    ShowMessageBox(PlayerMessageText(message, true), true);
    RunExitRoutine();
    ReleaseAdoptedLibraries();
    ExitProcess(1);
}

int LiveWindowCount() { return liveWindows.load(); }

void Finish() {
    RunExitRoutine();
    ReleaseAdoptedLibraries();
}

void AdoptLibrary(void* module) {
    std::lock_guard lock(libraryLock);
    adoptedLibraries.push_back(static_cast<HMODULE>(module));
}

void WindowCreated() { ++liveWindows; }

void WindowDestroyed() {
    if (--liveWindows == 0) PostQuitMessage(0);
}

}  // namespace framework
