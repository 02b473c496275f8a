// One hiding slide of MainWindow (243 x 478) at the left edge with the created handler's settings
// (margin 30): the slide runs on a thread of its own, as the monitor's does, while this thread
// handles the window's messages. Prints the passes and the milliseconds of each of a number of runs.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/main_window.h"
#include "effects/docking.h"
#include "effects/effects.h"
#include "framework/handles.h"
#include "framework/runtime.h"
#include "util/window_helpers.h"

namespace {

constexpr int kRuns = 20;
// Longer than the whole run: the monitor never slides by itself and leaves the slides to us.
constexpr std::int32_t kHideDelayNeverDueMs = 10 * 60 * 1000;

struct SlideFigures {
    std::int32_t passes = 0;
    double milliseconds = 0;
};

SlideFigures lastSlide;

DWORD WINAPI RunOneSlide(void*) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    DockingState.state = DockingPhase::Left;
    QueryPerformanceCounter(&start);
    lastSlide.passes = SlideWindow();
    QueryPerformanceCounter(&end);
    lastSlide.milliseconds = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart;
    return 0;
}

void WaitHandlingMessages(HANDLE thread) {
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
        framework::HandlePendingMessages();
}

}  // namespace

int main() {
    framework::Initialise();
    framework::WindowForm form = MainWindowForm();
    form.onCreated = nullptr;
    form.onCanClose = nullptr;
    form.centred = false;
    form.storedLeft = 0;
    form.storedTop = 100;
    const framework::Component window = framework::CreateFromForm(form);
    SetCursorPos(800, 700);

    特效类 effects;
    effects.EnableEdgeDocking(window, 1, 30, kHideDelayNeverDueMs, std::nullopt, 245, 483);
    while (DockingState.screenWidth == 0) framework::HandlePendingMessages();

    std::vector<double> times;
    std::int32_t passes = 0;
    int hiddenLeft = 0, width = 0;
    for (int run = 0; run < kRuns; ++run) {
        framework::SetLeft(window, 0);
        HANDLE thread = nullptr;
        StartThread(RunOneSlide, 0, &thread);
        framework::UniqueHandle owner(thread);
        WaitHandlingMessages(thread);
        times.push_back(lastSlide.milliseconds);
        passes = lastSlide.passes;
        hiddenLeft = framework::GetLeft(window);
        width = framework::GetWidth(window);
    }
    std::sort(times.begin(), times.end());
    std::printf("hiding slide of MainWindow at the left edge, margin 30, step %d, %d runs\n",
                DockingState.slideStep.load(), kRuns);
    std::printf("window width %d, left after the slide %d\n", width, hiddenLeft);
    std::printf("passes per slide: %d\n", passes);
    std::printf("ms per slide: min %.1f  median %.1f  max %.1f\n", times.front(), times[times.size() / 2],
                times.back());
    return 0;
}
