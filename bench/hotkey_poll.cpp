// How long one hotkey poll and one sampler tick take: the two things the UI thread does on every
// 10 ms and 70 ms timer for the whole run (the sampler's screen read itself is on its own thread).
// Prints microseconds per call.
//
// The poll is measured three ways, since under Wine a key-state read costs more on a thread that owns
// a window (the tool's UI thread does), and more again once that thread has translated a key message
// (the tool's window had the focus and was typed into). The sampler is measured with and without a
// game client window to find.
#include <windows.h>

#include <chrono>
#include <cstdio>

#include "card/card_pick.h"
#include "card/game_client_window.h"
#include "framework/runtime.h"
#include "tools/practice/practice_window.h"
#include "util/hotkeys.h"
#include "util/pixel.h"
#include "util/window_helpers.h"

namespace {

DWORD WINAPI NeverFires(void*) { return 0; }

template <typename Work>
double MicrosecondsPerCall(int calls, Work work) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) work();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    return took.count() / calls;
}

void HandleMessagesFor(DWORD ms) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(1);
    }
}

void PrintRow(const char* what, double microseconds) { std::printf("%-62s %8.2f us\n", what, microseconds); }

double PrintPoll(const char* what) {
    MicrosecondsPerCall(50, PollHotkeys);  // warm-up
    const double poll = MicrosecondsPerCall(2000, PollHotkeys);
    PrintRow(what, poll);
    return poll;
}

// A focused window of this thread, which PressA then types into; the bench's loop translates the
// key as the tool's loop does. Left to the process's end: under Wine here a shown window's
// destruction waits 2 s.
void TypeIntoOwnWindow() {
    HWND window = CreateWindowExA(0, "STATIC", "poll bench", WS_POPUP | WS_VISIBLE, 0, 0, 100, 60, nullptr, nullptr,
                                  nullptr, nullptr);
    SetForegroundWindow(window);
    HandleMessagesFor(100);
}

void PressA() {
    keybd_event('A', static_cast<BYTE>(MapVirtualKeyA('A', 0)), 0, 0);
    HandleMessagesFor(60);
    keybd_event('A', static_cast<BYTE>(MapVirtualKeyA('A', 0)), KEYEVENTF_KEYUP, 0);
    HandleMessagesFor(100);
}

}  // namespace

int main() {
    framework::Initialise();
    CreateHotkeyRegistry();
    AddHotkey(NeverFires, 0x31);
    AddHotkey(NeverFires, 0x32);
    AddHotkey(NeverFires, 0x33);

    PrintPoll("PollHotkeys (3 entries, 7 key reads), no window on the thread");
    TypeIntoOwnWindow();
    const double poll = PrintPoll("PollHotkeys, a window on the thread");
    PressA();
    const double pollTyped = PrintPoll("PollHotkeys, after the thread translated a key message");
    PrintRow("GetAsyncKeyState, one key, as just above", MicrosecondsPerCall(20000, [] { GetAsyncKeyState(0x31); }));

    const double ask = MicrosecondsPerCall(300, SampleCardColor);
    PrintRow("SampleCardColor's ask, on the UI thread", ask);
    HandleMessagesFor(100);  // its answers
    const auto read = [] { ReadCardPoint(742, 817); };
    PrintRow("ReadCardPoint (the sampler thread's read), no game client", MicrosecondsPerCall(300, read));
    practice::PracticeWindowSettings hidden;
    hidden.shown = false;
    hidden.quitOnDestroy = false;
    HWND client = practice::CreatePracticeWindow(std::move(hidden));
    PrintRow("ReadCardPoint (the sampler thread's read), a game client found", MicrosecondsPerCall(300, read));

    PrintRow("ReadPixelColor, one channel (GetDC, GetPixel, ReleaseDC)",
             MicrosecondsPerCall(300, [client] { ReadPixelColor(client, true, 742, 817, 1); }));
    PrintRow("FindGameClient", MicrosecondsPerCall(2000, [] { FindGameClient(); }));
    PrintRow("TrimWorkingSet(-1)", MicrosecondsPerCall(2000, [] { TrimWorkingSet(-1); }));
    std::printf("UI thread busy: poll %.1f %% of its 10 ms (%.1f %% after a translated key), sampler's ask "
                "%.2f %% of its 70 ms\n",
                poll / 100.0, pollTyped / 100.0, ask / 700.0);
    ReleaseHotkeyRegistry();
    ReleaseSamplerTexts();
    return 0;
}
