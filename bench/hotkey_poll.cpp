// How long one hotkey poll and one sampler tick take: the two things the UI thread does on every
// 10 ms and 70 ms timer for the whole run. Prints microseconds per call.
#include <windows.h>

#include <chrono>
#include <cstdio>

#include "card/card_pick.h"
#include "framework/runtime.h"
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

}  // namespace

int main() {
    framework::Initialise();
    CreateHotkeyRegistry();
    AddHotkey(NeverFires, 0x31);
    AddHotkey(NeverFires, 0x32);
    AddHotkey(NeverFires, 0x33);

    MicrosecondsPerCall(50, PollHotkeys);  // warm-up
    std::printf("PollHotkeys, 3 entries, 255 key reads:  %8.1f us\n", MicrosecondsPerCall(2000, PollHotkeys));
    std::printf("GetAsyncKeyState, one key:              %8.2f us\n",
                MicrosecondsPerCall(20000, [] { GetAsyncKeyState(0x31); }));
    std::printf("SampleCardColor, no game client:        %8.1f us\n", MicrosecondsPerCall(300, SampleCardColor));
    std::printf("ReadPixelColor, one channel:            %8.1f us\n",
                MicrosecondsPerCall(300, [] { ReadPixelColor(nullptr, true, 742, 817, 1); }));
    std::printf("FindGameClient:                         %8.1f us\n", MicrosecondsPerCall(2000, [] { FindGameClient(); }));
    std::printf("TrimWorkingSet(-1):                     %8.1f us\n",
                MicrosecondsPerCall(2000, [] { TrimWorkingSet(-1); }));
    const double pollShare = MicrosecondsPerCall(2000, PollHotkeys) / 10000.0 * 100.0;
    const double sampleShare = MicrosecondsPerCall(300, SampleCardColor) / 70000.0 * 100.0;
    std::printf("UI thread busy: poll %.2f %% of its 10 ms, sampler %.2f %% of its 70 ms\n", pollShare, sampleShare);
    ReleaseHotkeyRegistry();
    ReleaseSamplerTexts();
    return 0;
}
