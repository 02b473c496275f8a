#pragma once
// What a process holds, read from inside it or from another process: for the leak checks of the
// tests and the soak benchmark. Header only, so benchmarks use it without the test library.

#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <cstdint>
#include <optional>

#include "framework/handles.h"

namespace process_counters {

// The process's threads now, from a Toolhelp snapshot.
inline int ThreadCount(DWORD processId) {
    framework::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot) return 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Thread32First(snapshot.get(), &entry); more; more = Thread32Next(snapshot.get(), &entry))
        count += entry.th32OwnerProcessID == processId;
    return count;
}

// The handles a process holds open, found by asking each handle value whether it is in use: one's
// own with GetHandleInformation, another process's by duplicating the value from it and closing the
// copy; 0 when that process cannot be opened for it. Wine answers GetProcessHandleCount with 0, and
// the system's handle table is not read: Wine 8's server crashes listing it while some process holds
// no handle at all, as a process just starting does. Values are multiples of 4, handed out lowest
// free first, so the count stops after a long run of values in use by none. On Windows a handle that
// refuses to be duplicated (an ETW registration, say) is not counted for another process.
inline DWORD HandleCount(DWORD processId) {
    constexpr std::uintptr_t kStep = 4;
    constexpr std::uintptr_t kUnusedRunEnds = 1024;  // values in a row; far past the gaps closed handles leave
    const bool own = processId == GetCurrentProcessId();
    framework::UniqueHandle process(own ? nullptr : OpenProcess(PROCESS_DUP_HANDLE, FALSE, processId));
    if (!own && !process) return 0;
    const auto inUse = [&](HANDLE value) {
        DWORD flags = 0;
        if (own) return GetHandleInformation(value, &flags) != 0;
        HANDLE copy = nullptr;
        if (!DuplicateHandle(process.get(), value, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
            return false;
        CloseHandle(copy);
        return true;
    };
    DWORD count = 0;
    for (std::uintptr_t value = kStep, unused = 0; unused < kUnusedRunEnds; value += kStep) {
        if (inUse(reinterpret_cast<HANDLE>(value))) {
            ++count;
            unused = 0;
        } else {
            ++unused;
        }
    }
    return count;
}

// Memory and GUI objects of a process; none when it cannot be opened.
struct Usage {
    std::uint64_t workingSetBytes = 0;
    std::uint64_t privateBytes = 0;
    DWORD gdiObjects = 0;  // Wine answers 0 for both object counts
    DWORD userObjects = 0;
};

// Committed memory of the process's own (not mapped from a file or an image), summed over its
// address space: what private bytes are.
inline std::uint64_t CommittedPrivateBytes(HANDLE process) {
    std::uint64_t total = 0;
    MEMORY_BASIC_INFORMATION region{};
    for (auto* at = static_cast<char*>(nullptr); VirtualQueryEx(process, at, &region, sizeof region) == sizeof region;) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
        char* next = static_cast<char*>(region.BaseAddress) + region.RegionSize;
        if (next <= at) break;  // the top of the address space
        at = next;
    }
    return total;
}

inline std::optional<Usage> UsageOf(DWORD processId) {
    framework::UniqueHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    if (!process ||
        !GetProcessMemoryInfo(process.get(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory))
        return std::nullopt;
    Usage usage;
    usage.workingSetBytes = memory.WorkingSetSize;
    // Wine leaves PrivateUsage at 0 for another process; the regions tell the same.
    usage.privateBytes = memory.PrivateUsage != 0 ? memory.PrivateUsage : CommittedPrivateBytes(process.get());
    usage.gdiObjects = GetGuiResources(process.get(), GR_GDIOBJECTS);
    usage.userObjects = GetGuiResources(process.get(), GR_USEROBJECTS);
    return usage;
}

}  // namespace process_counters
