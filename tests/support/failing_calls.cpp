#include "support/failing_calls.h"

#include <atomic>
#include <cstring>

namespace {

struct Budget {
    std::atomic<int> remaining{0};
    std::atomic<int> failed{0};
    // True for a call that is to fail.
    bool Take() {
        int left = remaining.load();
        while (left > 0 && !remaining.compare_exchange_weak(left, left - 1)) {
        }
        if (left <= 0) return false;
        ++failed;
        return true;
    }
    void Set(int n) {
        failed = 0;
        remaining = n;
    }
};

Budget setTimerBudget, postMessageBudget, createThreadBudget;

using SetTimerCall = UINT_PTR(WINAPI*)(HWND, UINT_PTR, UINT, TIMERPROC);
using PostMessageCall = BOOL(WINAPI*)(HWND, UINT, WPARAM, LPARAM);
using CreateThreadCall = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD, LPDWORD);

SetTimerCall realSetTimer = nullptr;
PostMessageCall realPostMessage = nullptr;
CreateThreadCall realCreateThread = nullptr;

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

// The import table slot of this program through which it calls the function; null when it imports none.
void** ImportSlot(const char* library, const char* function) {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); entry->Name; ++entry) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + entry->Name), library) != 0) continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
                return reinterpret_cast<void**>(&slots->u1.Function);
        }
    }
    return nullptr;
}

// Writes the slot and gives what it held.
void* Patch(void** slot, void* value) {
    if (!slot) return nullptr;
    DWORD protection = 0;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
    void* old = *slot;
    *slot = value;
    VirtualProtect(slot, sizeof *slot, protection, &protection);
    return old;
}

template <typename Call>
void Install(Call& real, const char* library, const char* function, Call stand_in) {
    real = reinterpret_cast<Call>(Patch(ImportSlot(library, function), reinterpret_cast<void*>(stand_in)));
}

template <typename Call>
void Remove(Call& real, const char* library, const char* function) {
    if (real) Patch(ImportSlot(library, function), reinterpret_cast<void*>(real));
    real = nullptr;
}

}  // namespace

FailingCalls::FailingCalls() {
    for (Budget* budget : {&setTimerBudget, &postMessageBudget, &createThreadBudget}) budget->Set(0);
    Install(realSetTimer, "user32.dll", "SetTimer", &FailingSetTimer);
    Install(realPostMessage, "user32.dll", "PostMessageW", &FailingPostMessage);
    Install(realCreateThread, "kernel32.dll", "CreateThread", &FailingCreateThread);
}

FailingCalls::~FailingCalls() {
    Remove(realSetTimer, "user32.dll", "SetTimer");
    Remove(realPostMessage, "user32.dll", "PostMessageW");
    Remove(realCreateThread, "kernel32.dll", "CreateThread");
}

void FailingCalls::FailSetTimer(int n) { setTimerBudget.Set(n); }
void FailingCalls::FailPostMessage(int n) { postMessageBudget.Set(n); }
void FailingCalls::FailCreateThread(int n) { createThreadBudget.Set(n); }
int FailingCalls::setTimerFailures() { return setTimerBudget.failed; }
int FailingCalls::postMessageFailures() { return postMessageBudget.failed; }
int FailingCalls::createThreadFailures() { return createThreadBudget.failed; }
