#include "app/single_instance.h"

#include <windows.h>

#include "app/main_window.h"
#include "effects/docking.h"
#include "framework/handles.h"
#include "framework/runtime.h"

namespace {

constexpr wchar_t kInstanceName[] = L"Local\\Quorvel.Instance";
constexpr wchar_t kShowRequestName[] = L"Local\\Quorvel.ShowPanel";
// How long a later start waits for the running tool to take its request, or to end. A running tool
// inside a modal loop (a drag, a message box) takes it when the loop is over, after this start ended.
constexpr DWORD kRequestWaitMs = 5000;
constexpr DWORD kRequestPollMs = 20;

// Owned by the UI thread for the whole run; the system gives it up when the process ends.
framework::UniqueHandle instance;
// Manual reset, so that a later start can see whether its request was taken without taking it.
framework::UniqueHandle showRequest;

bool Owns(DWORD wait) { return wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED; }

void OnShowRequested() {
    ResetEvent(showRequest.get());
    ShowRunningPanel();
}

// A start that found another running: true when that one ended meanwhile and this one takes its place.
bool AskTheRunningOne() {
    // The running tool may come to the front: this start, which the player just made, may grant it.
    AllowSetForegroundWindow(ASFW_ANY);
    SetEvent(showRequest.get());
    for (DWORD waited = 0; waited < kRequestWaitMs; waited += kRequestPollMs) {
        if (WaitForSingleObject(showRequest.get(), 0) == WAIT_TIMEOUT) return false;
        if (Owns(WaitForSingleObject(instance.get(), kRequestPollMs))) return true;
    }
    return false;
}

}  // namespace

bool BecomeSingleInstance() {
    showRequest.reset(CreateEventW(nullptr, TRUE, FALSE, kShowRequestName));
    instance.reset(CreateMutexW(nullptr, FALSE, kInstanceName));
    // Without the objects (a name taken by an object of another kind) the tool runs as it always did.
    if (!showRequest || !instance) return true;
    if (!Owns(WaitForSingleObject(instance.get(), 0)) && !AskTheRunningOne()) return false;
    framework::WatchInMessageLoop(showRequest.get(), OnShowRequested);
    return true;
}

void ShowRunningPanel() {
    HWND window = MainWindow.self.window;
    if (!IsWindow(window)) return;
    RevealDockedWindow();
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
}
