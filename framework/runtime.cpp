#include "framework/runtime.h"

#include <windows.h>
#include <ole2.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "framework/window.h"

namespace framework {
namespace {

std::atomic<ExitRoutine> exitRoutine{nullptr};
std::atomic<int> liveWindows{0};
std::mutex libraryLock;
std::vector<HMODULE> adoptedLibraries;

void ReleaseAdoptedLibraries() {
    std::vector<HMODULE> libraries;
    {
        std::lock_guard lock(libraryLock);
        libraries.swap(adoptedLibraries);
    }
    for (auto it = libraries.rbegin(); it != libraries.rend(); ++it) FreeLibrary(*it);
}

}  // namespace

void Initialise() {
    OleInitialize(nullptr);
    RegisterWindowClasses();
}

void SetExitRoutine(ExitRoutine routine) { exitRoutine.store(routine); }

void RunExitRoutine() {
    if (ExitRoutine routine = exitRoutine.exchange(nullptr)) routine();
}

void RunMessageLoop() {
    if (liveWindows.load() <= 0) return;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        // A modal loop run inside that message can take the quit for itself (Wine's move loop for a
        // window closed while being dragged does): the count tells that the loop is over all the same.
        if (liveWindows.load() <= 0) {
            PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
            return;
        }
    }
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

void FatalError(const Text& what) {
    const std::wstring message = WideFromCodePage(what, CP_ACP) +
                                 L"\r\n\r\nQuorvel cannot go on and will close now.";
    MessageBoxW(nullptr, message.c_str(), L"Quorvel", MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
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
