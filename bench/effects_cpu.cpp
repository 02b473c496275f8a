// Prints how much processor time the timed effects take while they wait between their steps:
// a one-second fade, a typing job and a typewriter, each against the wall-clock time it ran, with
// the processor time of the thread that steps and the turns of its loop (its clock reads).

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "effects/effects.h"
#include "framework/runtime.h"
#include "framework/window.h"
#include "tests/support/import_patch.h"
#include "tests/support/recording_window.h"
#include "tests/support/started_thread.h"

namespace {

double ProcessCpuMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ticks = [](const FILETIME& t) { return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;
}

void Print(const char* name, double wallMs, double cpuMs, double stepperCpuMs, long turns) {
    std::printf("%-40s wall %5.0f ms  process cpu %4.0f ms (%4.1f %%)  stepping thread cpu %4.0f ms, %5ld turns\n",
                name, wallMs, cpuMs, 100.0 * cpuMs / wallMs, stepperCpuMs, turns);
}

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// The fade steps on this thread.
void MeasureOnThisThread(const char* name, const std::function<void()>& run) {
    const TickReadCounter turns(TickReadCounter::Threads::This);
    const double cpuBefore = ProcessCpuMs();
    const double threadBefore = ThreadCpuMs();
    const auto start = Clock::now();
    run();
    Print(name, MsSince(start), ProcessCpuMs() - cpuBefore, ThreadCpuMs() - threadBefore, turns.reads());
}

// The typing effects step on a worker of their own; this thread sleeps until the worker's end,
// handling the messages the worker sends it (the typewriter's appends) as they come.
void MeasureWorker(const char* name, const std::function<void()>& start) {
    const TickReadCounter turns(TickReadCounter::Threads::Others);
    const double cpuBefore = ProcessCpuMs();
    const auto begin = Clock::now();
    const StartedThread worker(start);
    HANDLE thread = worker.handle();
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    Print(name, MsSince(begin), ProcessCpuMs() - cpuBefore, worker.CpuMs(), turns.reads());
}

}  // namespace

int main() {
    framework::Initialise();
    特效类 effects;
    RecordingWindow target;

    MeasureOnThisThread("Fade in, 1000 ms", [&] { effects.Fade(target.hwnd(), 1); });

    MeasureWorker("TypeIntoWindow, 40 bytes 50 ms apart",
                  [&] { effects.TypeIntoWindow(target.handleValue(), framework::Text(40, 'x'), 50); });

    framework::WindowForm form;
    form.width = 300;
    form.height = 200;
    form.visible = false;
    framework::ControlForm edit;
    edit.kind = framework::ControlKind::EditBox;
    edit.width = 280;
    edit.height = 160;
    form.controls.push_back(edit);
    const framework::Component window = framework::CreateFromForm(form);
    const framework::Component editBox = framework::ControlOf(window, 1);
    MeasureWorker("StartTypewriter, 20 pieces 50 ms apart",
                  [&] { effects.StartTypewriter(editBox, framework::Text(20, 'y'), 50); });
    DestroyWindow(window.window);
    return 0;
}
