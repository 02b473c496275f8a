#pragma once
// What a process holds, read from inside it or from another process: for the leak checks of the
// tests and the soak benchmark. Header only, so benchmarks use it without the test library.

#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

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

// The handles the process holds open; 0 when the table cannot be read. Wine answers
// GetProcessHandleCount with 0, so the count comes from the system's handle table, which Wine and
// Windows both give.
inline DWORD HandleCount(DWORD processId) {
    struct Entry {
        ULONG processId;
        BYTE type, flags;
        USHORT handle;
        void* object;
        ACCESS_MASK access;
    };
    struct Table {
        ULONG count;
        Entry entries[1];
    };
    constexpr ULONG kSystemHandleInformation = 16;
    constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);
    using Query = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);
    static const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
    if (!query) return 0;
    // Kept between calls: the table of a whole system is megabytes, and grows only when it must.
    static std::vector<char> buffer(4 << 20);
    LONG status = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        ULONG size = 0;
        status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &size);
        if (status != kInfoLengthMismatch) break;
        buffer.resize(std::max<std::size_t>(buffer.size() * 2, size + 65536));
    }
    if (status != 0) return 0;
    const auto* table = reinterpret_cast<const Table*>(buffer.data());
    DWORD own = 0;
    for (ULONG i = 0; i < table->count; ++i) own += table->entries[i].processId == processId;
    return own;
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
