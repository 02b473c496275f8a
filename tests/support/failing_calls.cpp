#include "support/failing_calls.h"

#include <atomic>

namespace {

struct Budget {
    std::atomic<int> remaining{0};
    std::atomic<int> failed{0};
    // True for a call that is to fail.
    bool Take() {
        int left = remaining.load();
        // A failed exchange reloads left, so each retry tests the current value. With remaining at
        // 1 and two threads here, one takes it to 0; the other then sees 0 and its call goes
        // through.
        while (left > 0 && !remaining.compare_exchange_weak(left, left - 1)) {
        }
        // left is still the value from before this call's own decrement, so a call that took the
        // last failure has 1 here, not 0.
        if (left <= 0) return false;
        ++failed;
        return true;
    }
    // Restarts the failure count as well: after Set(2) and three calls, failed is 2 and the third
    // call went through.
    void Set(int n) {
        failed = 0;
        remaining = n;
    }
};

Budget setTimerBudget, postMessageBudget, createThreadBudget;

using SetTimerCall = UINT_PTR(WINAPI*)(HWND, UINT_PTR, UINT, TIMERPROC);
using PostMessageCall = BOOL(WINAPI*)(HWND, UINT, WPARAM, LPARAM);
using CreateThreadCall = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD, LPDWORD);

template <typename Call>
Call SystemFunction(const char* library, const char* function) {
    return reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(library), function)));
}

const SetTimerCall realSetTimer = SystemFunction<SetTimerCall>("user32.dll", "SetTimer");
const PostMessageCall realPostMessage = SystemFunction<PostMessageCall>("user32.dll", "PostMessageW");
const CreateThreadCall realCreateThread = SystemFunction<CreateThreadCall>("kernel32.dll", "CreateThread");

UINT_PTR WINAPI FailingSetTimer(HWND window, UINT_PTR id, UINT periodMs, TIMERPROC proc) {
    if (setTimerBudget.Take()) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return 0;
    }
    return realSetTimer(window, id, periodMs, proc);
}

BOOL WINAPI FailingPostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (postMessageBudget.Take()) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return FALSE;
    }
    return realPostMessage(window, message, wParam, lParam);
}

HANDLE WINAPI FailingCreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stack, LPTHREAD_START_ROUTINE routine,
                                  LPVOID parameter, DWORD flags, LPDWORD id) {
    if (createThreadBudget.Take()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return realCreateThread(security, stack, routine, parameter, flags, id);
}

}  // namespace

// Clears what an earlier object left unused, since the budgets outlive it.
FailingCalls::FailingCalls()
    : setTimer_("user32.dll", "SetTimer", &FailingSetTimer),
      postMessage_("user32.dll", "PostMessageW", &FailingPostMessage),
      createThread_("kernel32.dll", "CreateThread", &FailingCreateThread) {
    for (Budget* budget : {&setTimerBudget, &postMessageBudget, &createThreadBudget}) budget->Set(0);
}

void FailingCalls::FailSetTimer(int n) { setTimerBudget.Set(n); }
void FailingCalls::FailPostMessage(int n) { postMessageBudget.Set(n); }
void FailingCalls::FailCreateThread(int n) { createThreadBudget.Set(n); }
int FailingCalls::setTimerFailures() { return setTimerBudget.failed; }
int FailingCalls::postMessageFailures() { return postMessageBudget.failed; }
int FailingCalls::createThreadFailures() { return createThreadBudget.failed; }
