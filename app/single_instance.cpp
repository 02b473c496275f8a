#include "app/single_instance.h"

#include <windows.h>
#include <sddl.h>

#include <string>

#include "app/main_window.h"
#include "effects/docking.h"
#include "framework/handles.h"
#include "framework/runtime.h"
#include "framework/window.h"
#include "util/window_helpers.h"

namespace {

constexpr wchar_t kInstanceName[] = L"Local\\Quorvel.Instance";
constexpr wchar_t kShowRequestName[] = L"Local\\Quorvel.ShowPanel";
constexpr wchar_t kEndRequestName[] = L"Local\\Quorvel.EndForHigherRights";
constexpr wchar_t kHolderLevelName[] = L"Local\\Quorvel.HolderLevel";
// How long a later start waits for the running tool to take its request, or to end. A running tool
// inside a modal loop (a drag, a message box) takes it when the loop is over, after this start ended.
constexpr DWORD kRequestWaitMs = 5000;
constexpr DWORD kRequestPollMs = 20;
// How long a start with higher rights waits for the copy it asked to end: its panel closes as by its
// X, which waits for a W held by a pick to be released.
constexpr DWORD kEndWaitMs = 10000;

// Owned by the UI thread for the whole run; the system gives them up when the process ends.
framework::UniqueHandle instance;
// Manual reset, so that a later start can see whether its request was taken without taking it.
framework::UniqueHandle showRequest;
// Set by a start with higher rights: this copy ends, as by its X, and that start runs in its place.
framework::UniqueHandle endRequest;
// One integrity level, the one of the copy that holds the instance, written by it once it holds it.
framework::UniqueHandle holderLevel;

bool Owns(DWORD wait) { return wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED; }

// The objects' security: full access for SYSTEM, the Administrators and the player's own user, which a
// normal and an elevated token both carry, and a medium label that keeps only lower levels from
// changing them. Without it an elevated copy's objects would carry its token's default, which refuses
// a normal start every right. Null (the default) when it cannot be made.
class ObjectSecurity {
public:
    ObjectSecurity() {
        const std::wstring user = OwnUserSid();
        if (user.empty()) return;
        const std::wstring text = L"D:P(A;;GA;;;SY)(A;;GA;;;BA)(A;;GA;;;" + user + L")S:(ML;;NW;;;ME)";
        PSECURITY_DESCRIPTOR made = nullptr;
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &made, nullptr)) return;
        descriptor_.reset(made);
        attributes_.nLength = sizeof attributes_;
        attributes_.lpSecurityDescriptor = made;
    }
    SECURITY_ATTRIBUTES* get() { return descriptor_.get() ? &attributes_ : nullptr; }

private:
    framework::LocalMemory<PSECURITY_DESCRIPTOR> descriptor_;
    SECURITY_ATTRIBUTES attributes_{};
};

// This process's integrity level; 0 when it cannot be read, which is never taken to be higher.
DWORD OwnLevel() {
    DWORD level = 0;
    return QueryOwnIntegrity(level) == ERROR_SUCCESS ? level : 0;
}

// The level the holder wrote; 0 before it has.
DWORD ReadHolderLevel() {
    if (!holderLevel) return 0;
    const framework::MappedView view(MapViewOfFile(holderLevel.get(), FILE_MAP_READ, 0, 0, sizeof(DWORD)));
    return view.get() ? *static_cast<const volatile DWORD*>(view.get()) : 0;
}

void WriteHolderLevel(DWORD level) {
    if (!holderLevel) return;
    const framework::MappedView view(MapViewOfFile(holderLevel.get(), FILE_MAP_WRITE, 0, 0, sizeof(DWORD)));
    if (view.get()) InterlockedExchange(static_cast<volatile LONG*>(view.get()), static_cast<LONG>(level));
}

void OnShowRequested() {
    ResetEvent(showRequest.get());
    ShowRunningPanel();
}

// As the panel's X: the loop ends, and a W held by a pick is released before the process ends.
void OnEndRequested() {
    ResetEvent(endRequest.get());
    if (IsWindow(MainWindow.self.window)) PostMessageW(MainWindow.self.window, WM_CLOSE, 0, 0);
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

// A start with higher rights beside a copy with lower ones, which Windows keeps from the game's keys
// when the game has higher rights too: that copy is asked to end, and this start takes its place. A
// copy that does not end in time (its panel inside a modal loop) has the request taken back, and the
// player is told.
bool TakeOverFromTheLowerOne() {
    SetEvent(endRequest.get());
    if (Owns(WaitForSingleObject(instance.get(), kEndWaitMs))) return true;
    ResetEvent(endRequest.get());
    framework::ShowPlayerMessage(LowerCopyDidNotEndMessage());
    framework::WaitUntilWarningsRead();
    return false;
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

// Made or opened with the objects' security; the error is the system's, ERROR_SUCCESS when made.
template <typename Make>
DWORD MakeObject(framework::UniqueHandle& object, Make make) {
    object.reset(make());
    return object ? ERROR_SUCCESS : GetLastError();
}

}  // namespace

bool BecomeSingleInstance() {
    ObjectSecurity security;
    struct Made {
        DWORD error;
        const wchar_t* name;
    };
    const Made made[] = {
        {MakeObject(showRequest, [&] { return CreateEventW(security.get(), TRUE, FALSE, kShowRequestName); }),
         kShowRequestName},
        {MakeObject(endRequest, [&] { return CreateEventW(security.get(), TRUE, FALSE, kEndRequestName); }),
         kEndRequestName},
        {MakeObject(holderLevel,
                    [&] {
                        return CreateFileMappingW(INVALID_HANDLE_VALUE, security.get(), PAGE_READWRITE, 0,
                                                  sizeof(DWORD), kHolderLevelName);
                    }),
         kHolderLevelName},
        {MakeObject(instance, [&] { return CreateMutexW(security.get(), FALSE, kInstanceName); }), kInstanceName},
    };
    // Refused: the objects of a copy started as administrator by a Quorvel that did not give the user
    // full access to them.
    for (const Made& object : made) {
        if (object.error != ERROR_ACCESS_DENIED) continue;
        framework::ShowPlayerMessage(AlreadyRunsWithHigherRightsMessage());
        framework::WaitUntilWarningsRead();
        return false;
    }
    // ERROR_INVALID_HANDLE: an object of another kind holds the name.
    for (const Made& object : made) {
        if (object.error != ERROR_INVALID_HANDLE) continue;
        EndUnlessAPanelRuns(object.name);
        return false;
    }
    // Without the objects for any other reason (the system short of them) the tool runs as it always did.
    if (!showRequest || !instance) return true;
    const DWORD ownLevel = OwnLevel();
    if (!Owns(WaitForSingleObject(instance.get(), 0))) {
        const DWORD runningLevel = ReadHolderLevel();
        if (endRequest && runningLevel != 0 && ownLevel > runningLevel) {
            if (!TakeOverFromTheLowerOne()) return false;
        } else {
            const Answer answer = AskTheRunningOne();
            if (answer == Answer::NotTaken && !ACopyHoldsTheRequest()) EndUnlessAPanelRuns(kInstanceName);
            if (answer != Answer::TookOver) return false;
        }
    }
    WriteHolderLevel(ownLevel);
    std::vector<framework::LoopWatch> watches{{showRequest.get(), OnShowRequested}};
    if (endRequest) {
        // A request left by a start that the copy before this one did not take.
        ResetEvent(endRequest.get());
        watches.push_back({endRequest.get(), OnEndRequested});
    }
    framework::WatchInMessageLoop(std::move(watches));
    return true;
}

void ShowRunningPanel() {
    HWND window = MainWindow.self.window;
    if (!IsWindow(window)) return;
    RevealDockedWindow();
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
}
