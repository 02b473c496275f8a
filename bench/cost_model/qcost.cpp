// qcost.dll: the Windows cost model inside a copy of Quorvel.exe (see cost_model.h). While it loads
// it points the exe's imports of the modelled calls at the functions here; every other call, and
// every call of another module (Wine's own DLLs, the skin library), goes to the system unchanged.
#include "bench/cost_model/cost_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using cost_model::Counters;
using cost_model::KeyReader;

// Null until Attach sets it. The model functions use it unchecked, which holds because Attach
// redirects the exe's imports only after this points at the shared view or at unshared.
Counters* counters = nullptr;
Counters unshared{};  // when the shared memory cannot be made, the model still runs
LARGE_INTEGER frequency{};
LARGE_INTEGER origin{};
ULONGLONG tickCountAtOrigin = 0;
DWORD readWaitMs = 0;
bool onTick = false;

// Milliseconds since Attach. Subtracting origin first keeps the number small, so the double keeps
// its fractions. The modelled system ticks are the multiples of kTickMs on this clock, so waits
// and the tick count share one grid.
double NowMs() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart - origin.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

LONGLONG NowUs() { return static_cast<LONGLONG>(NowMs() * 1000.0); }

// A timed wait of ms ends at the first tick at or after its due time, as Windows' clock interrupt
// ends it; no wait and waiting for ever stay as they are.
DWORD TickRoundedWait(DWORD ms) {
    // Zero must stay zero, since it asks for a check without waiting, and INFINITE is a marker
    // rather than a length.
    if (!onTick || ms == 0 || ms == INFINITE) return ms;
    const double now = NowMs();
    // With now at 20 and ms at 10, 30 / 15.625 rounds up to 2 ticks, so the wake is at 31.25 and
    // the wait becomes 11 ms. The same request made at another moment can give another length.
    const double wake = std::ceil((now + ms) / cost_model::kTickMs) * cost_model::kTickMs;
    return static_cast<DWORD>(std::max(1.0, std::round(wake - now)));
}

// A period in whole ticks, at least Windows' 10 ms timer minimum (10 ms becomes 16, 70 ms 78,
// 100 ms 109). The phase against the ticks is not modelled: Wine's timers run from when they are set.
DWORD TickRoundedPeriod(DWORD ms) {
    if (!onTick) return ms;
    const double ticks = std::ceil(std::max<DWORD>(ms, USER_TIMER_MINIMUM) / cost_model::kTickMs);
    return static_cast<DWORD>(std::round(ticks * cost_model::kTickMs));
}

bool OnUiThread() { return GetCurrentThreadId() == counters->uiThreadId; }

// A waiting call of the UI thread has returned: a wake-up when it blocked, which a call that
// found its message or object ready at once does not.
void CountWait(double startedMs) {
    // Other threads' waits are still rounded to the tick but leave both counters alone.
    if (!OnUiThread()) return;
    InterlockedIncrement(&counters->uiWaitReturns);
    if (NowMs() - startedMs >= cost_model::kBlockedMs) InterlockedIncrement(&counters->uiWakeUps);
}

// --- Key reads ---------------------------------------------------------------------------------

KeyReader* ThisReader() {
    // Slots are claimed front to back and not released here, so a thread that has one meets it
    // before any free slot and cannot claim a second.
    const DWORD self = GetCurrentThreadId();
    for (KeyReader& reader : counters->readers) {
        if (reader.threadId == self) return &reader;
        auto* owner = reinterpret_cast<volatile LONG*>(&reader.threadId);
        // Two new threads can see the same free slot. The exchange lets one of them have it, and
        // the loser goes on to the next slot.
        if (reader.threadId == 0 && InterlockedCompareExchange(owner, static_cast<LONG>(self), 0) == 0) return &reader;
    }
    // With all kMaxKeyReaders slots taken, a further thread's key reads still work but go
    // uncounted.
    return nullptr;
}

// A burst is judged only once it is over, which RecordKeyRead notices at the thread's next read. A
// thread's last burst therefore stays out of the counters until that thread reads a key again.
void EndBurst(KeyReader& reader) {
    if (reader.burstKeys >= cost_model::kPollKeysAtLeast) {
        const LONG epoch = counters->epoch;
        // The benchmark only raises epoch; each reader clears its own longest gap at its next
        // poll, so the field keeps a single writer. lastPollUs is kept, so the first gap of a new
        // measure may have begun before it.
        if (reader.epochSeen != epoch) {
            reader.epochSeen = epoch;
            reader.maxGapUs = 0;
        }
        // Zero means no poll yet, so the first one sets a starting point without a gap. Gaps run
        // from start to start: polls begun at 10000 and 26000 us are 16000 us apart, however long
        // each took.
        if (reader.lastPollUs) {
            const LONGLONG gap = reader.burstStartUs - reader.lastPollUs;
            if (gap > reader.maxGapUs) reader.maxGapUs = static_cast<LONG>(gap);
        }
        reader.lastPollUs = reader.burstStartUs;
        InterlockedIncrement(&reader.polls);
    }
    // Bursts too short to be polls are dropped here without touching lastPollUs, so the gap
    // between two polls runs straight across them.
    reader.burstKeys = 0;
}

void RecordKeyRead() {
    KeyReader* reader = ThisReader();
    if (!reader) return;
    const LONGLONG now = NowUs();
    // Reads at 0, 50, 100 and 150 us form one burst of four keys. A read at 20000 us comes 19850
    // us after the last, over kBurstGapUs, so that burst is closed as a poll and a new one starts.
    if (reader->burstKeys > 0 && now - reader->lastReadUs > cost_model::kBurstGapUs) EndBurst(*reader);
    if (reader->burstKeys == 0) reader->burstStartUs = now;
    ++reader->burstKeys;
    reader->lastReadUs = now;
}

// --- The screen's device contexts ----------------------------------------------------------------

SRWLOCK screenDcLock = SRWLOCK_INIT;
// One handle can be handed out again before it is released, so holders counts the takes still
// open. A null dc marks a free entry.
struct ScreenDc {
    HDC dc;
    int holders;
};
ScreenDc screenDcs[32];

bool IsScreenWindow(HWND window) { return window == nullptr || window == GetDesktopWindow(); }

void TakeScreenDc(HDC dc) {
    if (!dc) return;
    AcquireSRWLockExclusive(&screenDcLock);
    ScreenDc* entry = nullptr;
    // An entry already holding this dc wins over a free one found earlier; otherwise the first
    // free entry is used. With neither, the DC goes untracked and reads from it do not wait.
    for (ScreenDc& candidate : screenDcs)
        if (candidate.dc == dc || (!entry && !candidate.dc)) entry = &candidate;
    if (entry) {
        entry->holders = entry->dc == dc ? entry->holders + 1 : 1;
        entry->dc = dc;
    }
    ReleaseSRWLockExclusive(&screenDcLock);
}

void GiveBackScreenDc(HDC dc) {
    AcquireSRWLockExclusive(&screenDcLock);
    for (ScreenDc& entry : screenDcs)
        if (entry.dc == dc && --entry.holders == 0) entry.dc = nullptr;
    ReleaseSRWLockExclusive(&screenDcLock);
}

bool IsScreenDc(HDC dc) {
    AcquireSRWLockShared(&screenDcLock);
    bool found = false;
    // The test of dc keeps a null handle from matching the free entries, whose dc is null too.
    for (const ScreenDc& entry : screenDcs) found = found || (dc && entry.dc == dc);
    ReleaseSRWLockShared(&screenDcLock);
    return found;
}

// A composited desktop renders the frame again before a pixel of it can be read.
void WaitForScreenRead(HDC source) {
    if (!IsScreenDc(source)) return;
    InterlockedIncrement(&counters->screenReads);
    // This is the system's own Sleep, because only the exe's imports are redirected and not this
    // DLL's. The delay is thus neither rounded to the tick nor counted by CountWait as a wait of
    // the UI thread.
    if (readWaitMs) Sleep(readWaitMs);
}

// --- The modelled calls --------------------------------------------------------------------------

VOID WINAPI ModelSleep(DWORD ms) {
    const double started = NowMs();
    Sleep(TickRoundedWait(ms));
    // A zero wait returns without blocking by request, so it is left out of the returns as well as
    // the wake-ups. The other timed waits below follow the same rule.
    if (ms) CountWait(started);
}

DWORD WINAPI ModelSleepEx(DWORD ms, BOOL alertable) {
    const double started = NowMs();
    const DWORD result = SleepEx(TickRoundedWait(ms), alertable);
    if (ms) CountWait(started);
    return result;
}

DWORD WINAPI ModelWaitForSingleObject(HANDLE handle, DWORD ms) {
    const double started = NowMs();
    const DWORD result = WaitForSingleObject(handle, TickRoundedWait(ms));
    if (ms) CountWait(started);
    return result;
}

DWORD WINAPI ModelWaitForSingleObjectEx(HANDLE handle, DWORD ms, BOOL alertable) {
    const double started = NowMs();
    const DWORD result = WaitForSingleObjectEx(handle, TickRoundedWait(ms), alertable);
    if (ms) CountWait(started);
    return result;
}

DWORD WINAPI ModelWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL all, DWORD ms) {
    const double started = NowMs();
    const DWORD result = WaitForMultipleObjects(count, handles, all, TickRoundedWait(ms));
    if (ms) CountWait(started);
    return result;
}

DWORD WINAPI ModelWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, BOOL all, DWORD ms, BOOL alertable) {
    const double started = NowMs();
    const DWORD result = WaitForMultipleObjectsEx(count, handles, all, TickRoundedWait(ms), alertable);
    if (ms) CountWait(started);
    return result;
}

DWORD WINAPI ModelMsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL all, DWORD ms, DWORD mask) {
    const double started = NowMs();
    const DWORD result = MsgWaitForMultipleObjects(count, handles, all, TickRoundedWait(ms), mask);
    if (ms) CountWait(started);
    return result;
}

DWORD WINAPI ModelMsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD ms, DWORD mask, DWORD flags) {
    const double started = NowMs();
    const DWORD result = MsgWaitForMultipleObjectsEx(count, handles, TickRoundedWait(ms), mask, flags);
    if (ms) CountWait(started);
    return result;
}

BOOL WINAPI ModelGetMessageW(MSG* msg, HWND window, UINT first, UINT last) {
    const double started = NowMs();
    const BOOL result = GetMessageW(msg, window, first, last);
    // There is no timeout to round or to test for zero, so each return counts, and CountWait's
    // time threshold decides whether it was a wake-up.
    CountWait(started);
    return result;
}

BOOL WINAPI ModelGetMessageA(MSG* msg, HWND window, UINT first, UINT last) {
    const double started = NowMs();
    const BOOL result = GetMessageA(msg, window, first, last);
    CountWait(started);
    return result;
}

BOOL WINAPI ModelWaitMessage() {
    const double started = NowMs();
    const BOOL result = WaitMessage();
    CountWait(started);
    return result;
}

// A relative due time ends on the tick; an absolute one is left as it is (the tool sets none).
BOOL WINAPI ModelSetWaitableTimer(HANDLE timer, const LARGE_INTEGER* due, LONG periodMs, PTIMERAPCROUTINE routine,
                                  LPVOID argument, BOOL resume) {
    // Works on a copy, as the caller's due time is const and must come back unchanged.
    LARGE_INTEGER modelled = *due;
    if (onTick && due->QuadPart < 0) {
        // Relative times are negative counts of 100 ns, rounded up here to whole milliseconds:
        // -50001 becomes 6 ms. The cap stops a huge value from turning into INFINITE, which
        // TickRoundedWait would pass through unrounded.
        const auto ms = static_cast<DWORD>(std::min<LONGLONG>((-due->QuadPart + 9999) / 10000, INFINITE - 1));
        modelled.QuadPart = -10000LL * TickRoundedWait(ms);
    }
    // A period of 0 means a timer that fires once, so it must not be raised to a whole tick.
    const LONG period = periodMs > 0 ? static_cast<LONG>(TickRoundedPeriod(static_cast<DWORD>(periodMs))) : periodMs;
    return SetWaitableTimer(timer, &modelled, period, routine, argument, resume);
}

// The tick count moves in whole ticks.
ULONGLONG WINAPI ModelGetTickCount64() {
    if (!onTick) return GetTickCount64();
    // At 40 ms after Attach two ticks have passed, so 31.25 is cut to 31 and added to the starting
    // count. The value then stands still until the third tick at 46.875 ms.
    return tickCountAtOrigin +
           static_cast<ULONGLONG>(std::floor(NowMs() / cost_model::kTickMs) * cost_model::kTickMs);
}

// Keeping the low 32 bits gives the same wrap after about 49.7 days as the system's GetTickCount.
DWORD WINAPI ModelGetTickCount() { return static_cast<DWORD>(ModelGetTickCount64()); }

UINT_PTR WINAPI ModelSetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC routine) {
    return SetTimer(window, id, TickRoundedPeriod(elapseMs), routine);
}

SHORT WINAPI ModelGetAsyncKeyState(int key) {
    RecordKeyRead();
    return GetAsyncKeyState(key);
}

HDC WINAPI ModelGetDC(HWND window) {
    HDC dc = GetDC(window);
    // Only DCs of the whole screen are remembered; reading from another window's DC or a memory DC
    // costs nothing extra.
    if (IsScreenWindow(window)) TakeScreenDc(dc);
    return dc;
}

HDC WINAPI ModelGetWindowDC(HWND window) {
    HDC dc = GetWindowDC(window);
    if (IsScreenWindow(window)) TakeScreenDc(dc);
    return dc;
}

HDC WINAPI ModelGetDCEx(HWND window, HRGN clip, DWORD flags) {
    HDC dc = GetDCEx(window, clip, flags);
    if (IsScreenWindow(window)) TakeScreenDc(dc);
    return dc;
}

int WINAPI ModelReleaseDC(HWND window, HDC dc) {
    // Forget the DC before the system gets it back. Once released, the same handle may be handed
    // to another thread, and a late removal here would undo that thread's entry.
    if (IsScreenWindow(window)) GiveBackScreenDc(dc);
    return ReleaseDC(window, dc);
}

COLORREF WINAPI ModelGetPixel(HDC dc, int x, int y) {
    WaitForScreenRead(dc);
    return GetPixel(dc, x, y);
}

BOOL WINAPI ModelBitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                        DWORD rop) {
    // Only the source counts as a read, so drawing onto the screen is not delayed. A null source
    // matches no entry and goes straight through.
    WaitForScreenRead(source);
    return BitBlt(target, x, y, width, height, source, sourceX, sourceY, rop);
}

BOOL WINAPI ModelStretchBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                            int sourceWidth, int sourceHeight, DWORD rop) {
    WaitForScreenRead(source);
    return StretchBlt(target, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, rop);
}

// --- Taking the exe's imports --------------------------------------------------------------------

struct Replacement {
    const char* dll;
    const char* function;
    // The exe calls this address as if it were the system function, so the model's signature and
    // WINAPI convention must match exactly, or the stack is left wrong after the call.
    const void* model;
};

// A call is modelled only if it has a row here; a new Model function does nothing until it is
// listed under the DLL the exe imports it from.
const Replacement kReplacements[] = {
    {"KERNEL32.dll", "Sleep", reinterpret_cast<const void*>(&ModelSleep)},
    {"KERNEL32.dll", "SleepEx", reinterpret_cast<const void*>(&ModelSleepEx)},
    {"KERNEL32.dll", "WaitForSingleObject", reinterpret_cast<const void*>(&ModelWaitForSingleObject)},
    {"KERNEL32.dll", "WaitForSingleObjectEx", reinterpret_cast<const void*>(&ModelWaitForSingleObjectEx)},
    {"KERNEL32.dll", "WaitForMultipleObjects", reinterpret_cast<const void*>(&ModelWaitForMultipleObjects)},
    {"KERNEL32.dll", "WaitForMultipleObjectsEx", reinterpret_cast<const void*>(&ModelWaitForMultipleObjectsEx)},
    {"KERNEL32.dll", "SetWaitableTimer", reinterpret_cast<const void*>(&ModelSetWaitableTimer)},
    {"KERNEL32.dll", "GetTickCount", reinterpret_cast<const void*>(&ModelGetTickCount)},
    {"KERNEL32.dll", "GetTickCount64", reinterpret_cast<const void*>(&ModelGetTickCount64)},
    {"USER32.dll", "SetTimer", reinterpret_cast<const void*>(&ModelSetTimer)},
    {"USER32.dll", "MsgWaitForMultipleObjects", reinterpret_cast<const void*>(&ModelMsgWaitForMultipleObjects)},
    {"USER32.dll", "MsgWaitForMultipleObjectsEx", reinterpret_cast<const void*>(&ModelMsgWaitForMultipleObjectsEx)},
    {"USER32.dll", "GetMessageW", reinterpret_cast<const void*>(&ModelGetMessageW)},
    {"USER32.dll", "GetMessageA", reinterpret_cast<const void*>(&ModelGetMessageA)},
    {"USER32.dll", "WaitMessage", reinterpret_cast<const void*>(&ModelWaitMessage)},
    {"USER32.dll", "GetAsyncKeyState", reinterpret_cast<const void*>(&ModelGetAsyncKeyState)},
    {"USER32.dll", "GetDC", reinterpret_cast<const void*>(&ModelGetDC)},
    {"USER32.dll", "GetWindowDC", reinterpret_cast<const void*>(&ModelGetWindowDC)},
    {"USER32.dll", "GetDCEx", reinterpret_cast<const void*>(&ModelGetDCEx)},
    {"USER32.dll", "ReleaseDC", reinterpret_cast<const void*>(&ModelReleaseDC)},
    {"GDI32.dll", "GetPixel", reinterpret_cast<const void*>(&ModelGetPixel)},
    {"GDI32.dll", "BitBlt", reinterpret_cast<const void*>(&ModelBitBlt)},
    {"GDI32.dll", "StretchBlt", reinterpret_cast<const void*>(&ModelStretchBlt)},
};

const void* ModelOf(const char* dll, const char* function) {
    // DLL names are compared without regard to case, as import tables spell them differently,
    // while exported function names are case-sensitive.
    for (const Replacement& replacement : kReplacements)
        if (_stricmp(replacement.dll, dll) == 0 && std::strcmp(replacement.function, function) == 0)
            return replacement.model;
    return nullptr;
}

// The loader has filled the exe's import address table before any DLL's entry point runs.
LONG TakeImports(HMODULE exe) {
    auto* base = reinterpret_cast<BYTE*>(exe);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    // The offsets in these headers count from the module's load address. The 32-bit structures,
    // and the DWORD an address is stored in below, tie this code to a 32-bit exe.
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!directory.VirtualAddress) return 0;
    LONG taken = 0;
    for (auto* import = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         import->Name; ++import) {
        const char* dll = reinterpret_cast<const char*>(base + import->Name);
        if (!import->OriginalFirstThunk) continue;  // no names to go by
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA32*>(base + import->OriginalFirstThunk);
        auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + import->FirstThunk);
        // The two tables run in step: names still tells which function a slot is for, while
        // addresses holds the pointer the loader put there. A zero entry ends the list.
        for (; names->u1.AddressOfData; ++names, ++addresses) {
            if (IMAGE_SNAP_BY_ORDINAL32(names->u1.Ordinal)) continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            const void* model = ModelOf(dll, reinterpret_cast<const char*>(byName->Name));
            if (!model) continue;
            DWORD protection = 0;
            // The address table may be read-only by now, so the slot is opened for the write and
            // then given its former protection back. If it cannot be opened, the system's function
            // stays in place and is not counted.
            if (!VirtualProtect(&addresses->u1.Function, sizeof addresses->u1.Function, PAGE_READWRITE, &protection))
                continue;
            addresses->u1.Function = reinterpret_cast<DWORD>(model);
            VirtualProtect(&addresses->u1.Function, sizeof addresses->u1.Function, protection, &protection);
            ++taken;
        }
    }
    return taken;
}

DWORD NumberFromEnvironment(const wchar_t* name) {
    wchar_t text[32] = L"";
    if (!GetEnvironmentVariableW(name, text, 32)) return 0;
    // An unset variable gives 0 above, and text that does not start with a number gives 0 here, so
    // both leave that part of the model off.
    return static_cast<DWORD>(wcstoul(text, nullptr, 10));
}

void Attach() {
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&origin);
    // Read right after origin so that the modelled count continues from the system's own value.
    tickCountAtOrigin = GetTickCount64();
    readWaitMs = NumberFromEnvironment(cost_model::kReadMsVariable);
    onTick = NumberFromEnvironment(cost_model::kTickVariable) == 1;

    // Left open for the process's life: the benchmark reads it while the tool runs.
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Counters),
                                        cost_model::CountersName(GetCurrentProcessId()).c_str());
    void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Counters)) : nullptr;
    // A new mapping is filled with zeros, so all reader slots start free. With unshared the tool
    // behaves the same, but no other process can see the counts.
    counters = view ? static_cast<Counters*>(view) : &unshared;
    counters->readWaitMs = static_cast<LONG>(readWaitMs);
    counters->onTick = onTick ? 1 : 0;
    // The loader runs the entry points on the process's first thread, which runs WinMain.
    counters->uiThreadId = GetCurrentThreadId();
    // Must stay last: from here on the exe's calls reach the model, which needs the clock, the
    // settings and counters in place.
    counters->importsTaken = TakeImports(GetModuleHandleW(nullptr));
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    // The imports are not pointed back on detach, so this DLL has to stay loaded as long as the
    // exe runs, which its place in the exe's import table ensures.
    if (reason == DLL_PROCESS_ATTACH) Attach();
    return TRUE;
}
