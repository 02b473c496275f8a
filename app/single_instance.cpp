#include "app/single_instance.h"

#include <windows.h>

#include "app/main_window.h"
#include "effects/docking.h"
#include "framework/handles.h"
#include "framework/runtime.h"
#include "framework/window.h"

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

enum class Answer { Taken, NotTaken, TookOver };

// A start that found another running: whether that one took the request, or ended meanwhile and
// this one takes its place.
Answer AskTheRunningOne() {
    // The running tool may come to the front: this start, which the player just made, may grant it.
    AllowSetForegroundWindow(ASFW_ANY);
    SetEvent(showRequest.get());
    for (DWORD waited = 0; waited < kRequestWaitMs; waited += kRequestPollMs) {
        if (WaitForSingleObject(showRequest.get(), 0) == WAIT_TIMEOUT) return Answer::Taken;
        if (Owns(WaitForSingleObject(instance.get(), kRequestPollMs))) return Answer::TookOver;
    }
    return Answer::NotTaken;
}

// The objects of a copy with higher rights (started as administrator) refuse this one everything but
// what their owner grants: asked with no more than setting the request. It is not seen whether the
// request is taken (that would need more rights); the running copy is there all the same.
void AskTheCopyWithHigherRights() {
    const framework::UniqueHandle request(OpenEventW(EVENT_MODIFY_STATE, FALSE, kShowRequestName));
    AllowSetForegroundWindow(ASFW_ANY);
    if (request && SetEvent(request.get())) return;
    framework::ShowPlayerMessage(AlreadyRunsWithHigherRightsMessage());
    framework::WaitUntilWarningsRead();
}

// Every copy opens the request before it takes the name, and keeps it: a request that some other
// process holds open is a copy's, one whose panel is not there yet (still starting on a busy machine).
// It finds the request set when its loop runs. This start's own handle is given up to see it.
bool ACopyHoldsTheRequest() {
    showRequest.reset();
    showRequest.reset(OpenEventW(SYNCHRONIZE, FALSE, kShowRequestName));
    return static_cast<bool>(showRequest);
}

// The name is held, and no copy answers: another program's doing, unless a panel of Quorvel is there
// (a copy inside a drag or a modal loop takes the request late).
void EndUnlessAPanelRuns(const wchar_t* name) {
    if (framework::FindFormWindow(kMainWindowTitle)) return;
    framework::FatalError(NameHeldByAnotherProgramMessage(name));
}

}  // namespace

bool BecomeSingleInstance() {
    showRequest.reset(CreateEventW(nullptr, TRUE, FALSE, kShowRequestName));
    const DWORD requestError = showRequest ? ERROR_SUCCESS : GetLastError();
    instance.reset(CreateMutexW(nullptr, FALSE, kInstanceName));
    const DWORD instanceError = instance ? ERROR_SUCCESS : GetLastError();
    if (requestError == ERROR_ACCESS_DENIED || instanceError == ERROR_ACCESS_DENIED) {
        AskTheCopyWithHigherRights();
        return false;
    }
    // ERROR_INVALID_HANDLE: an object of another kind holds the name.
    if (requestError == ERROR_INVALID_HANDLE || instanceError == ERROR_INVALID_HANDLE) {
        EndUnlessAPanelRuns(requestError == ERROR_INVALID_HANDLE ? kShowRequestName : kInstanceName);
        return false;
    }
    // Without the objects for any other reason (the system short of them) the tool runs as it always did.
    if (!showRequest || !instance) return true;
    if (!Owns(WaitForSingleObject(instance.get(), 0))) {
        const Answer answer = AskTheRunningOne();
        if (answer == Answer::NotTaken && !ACopyHoldsTheRequest()) EndUnlessAPanelRuns(kInstanceName);
        if (answer != Answer::TookOver) return false;
    }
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
