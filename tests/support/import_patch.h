#pragma once
// Puts another routine into the slot of this program's import table through which its calls of one
// system function go, for as long as the patch lives: a test can make a call fail or count it
// without a seam in the product code.

#include <windows.h>

#include <cstdint>
#include <cstring>

class ImportPatch {
public:
    template <typename Routine>
    ImportPatch(const char* dll, const char* function, Routine replacement) : slot_(FindImportSlot(dll, function)) {
        if (!slot_) return;
        original_ = *slot_;
        Write(reinterpret_cast<std::uintptr_t>(replacement));
    }
    ~ImportPatch() {
        if (slot_) Write(original_);
    }
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;

    bool installed() const { return slot_ != nullptr; }

private:
    static std::uintptr_t* FindImportSlot(const char* dll, const char* function) {
        auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        if (imports.VirtualAddress == 0) return nullptr;
        for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name; ++d) {
            if (_stricmp(reinterpret_cast<const char*>(base + d->Name), dll) != 0 || !d->OriginalFirstThunk) continue;
            const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
            auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
            for (; names->u1.AddressOfData; ++names, ++addresses) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
                const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
                    return reinterpret_cast<std::uintptr_t*>(&addresses->u1.Function);
            }
        }
        return nullptr;
    }

    void Write(std::uintptr_t value) {
        DWORD protection = 0;
        VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &protection);
        *slot_ = value;
        VirtualProtect(slot_, sizeof *slot_, protection, &protection);
    }

    std::uintptr_t* slot_;
    std::uintptr_t original_ = 0;
};

// Counts the program's GetTickCount calls made on threads other than the one that made the counter
// (or on that thread alone): a stepper's clock reads are the turns of its loop.
class TickReadCounter {
public:
    enum class Threads { Others, This };
    explicit TickReadCounter(Threads threads) : patch_("kernel32.dll", "GetTickCount", &CountedGetTickCount) {
        thread() = GetCurrentThreadId();
        counted() = threads;
        count() = 0;
    }
    bool installed() const { return patch_.installed(); }
    long reads() const { return count(); }

private:
    static DWORD WINAPI CountedGetTickCount() {
        if ((GetCurrentThreadId() == thread()) == (counted() == Threads::This)) InterlockedIncrement(&count());
        return static_cast<DWORD>(GetTickCount64());
    }
    static DWORD& thread() {
        static DWORD id = 0;
        return id;
    }
    static Threads& counted() {
        static Threads which = Threads::Others;
        return which;
    }
    static volatile LONG& count() {
        static volatile LONG reads = 0;
        return reads;
    }
    ImportPatch patch_;
};
