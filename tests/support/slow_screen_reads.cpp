#include "support/slow_screen_reads.h"

namespace {

DWORD waitMs = 0;
DWORD owningThread = 0;
volatile LONG ownThreadReads = 0;

using GetPixelCall = COLORREF(WINAPI*)(HDC, int, int);
using BitBltCall = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, DWORD);
using StretchBltCall = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, DWORD);

template <typename Call>
Call Gdi32(const char* function) {
    return reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("gdi32.dll"), function)));
}

const GetPixelCall realGetPixel = Gdi32<GetPixelCall>("GetPixel");
const BitBltCall realBitBlt = Gdi32<BitBltCall>("BitBlt");
const StretchBltCall realStretchBlt = Gdi32<StretchBltCall>("StretchBlt");

// A window's or the screen's DC waits for the compositor; a memory DC does not.
void WaitAsComposited(HDC source) {
    // A fill such as PATCOPY may come without a source. A memory DC reports OBJ_MEMDC and so
    // passes without waiting.
    if (!source || GetObjectType(source) != OBJ_DC) return;
    // Counted before the sleep, so a read still waiting already shows.
    if (GetCurrentThreadId() == owningThread) InterlockedIncrement(&ownThreadReads);
    Sleep(waitMs);
}

COLORREF WINAPI SlowGetPixel(HDC dc, int x, int y) {
    WaitAsComposited(dc);
    return realGetPixel(dc, x, y);
}

BOOL WINAPI SlowBitBlt(HDC to, int x, int y, int width, int height, HDC from, int fromX, int fromY, DWORD rop) {
    // The source decides, not the target: drawing from a memory DC to a window stays quick.
    WaitAsComposited(from);
    return realBitBlt(to, x, y, width, height, from, fromX, fromY, rop);
}

BOOL WINAPI SlowStretchBlt(HDC to, int x, int y, int width, int height, HDC from, int fromX, int fromY, int fromWidth,
                           int fromHeight, DWORD rop) {
    WaitAsComposited(from);
    return realStretchBlt(to, x, y, width, height, from, fromX, fromY, fromWidth, fromHeight, rop);
}

}  // namespace

// The thread that constructs the object becomes the counted one; reads on other threads are slowed
// but not counted.
SlowScreenReads::SlowScreenReads(DWORD wait)
    : getPixel_("gdi32.dll", "GetPixel", &SlowGetPixel),
      bitBlt_("gdi32.dll", "BitBlt", &SlowBitBlt),
      stretchBlt_("gdi32.dll", "StretchBlt", &SlowStretchBlt) {
    waitMs = wait;
    owningThread = GetCurrentThreadId();
    ownThreadReads = 0;
}

long SlowScreenReads::readsOnThisThread() { return ownThreadReads; }
void SlowScreenReads::ResetCount() { ownThreadReads = 0; }
