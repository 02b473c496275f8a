// Prints how much processor time the timed effects take while they wait between their steps:
// a one-second fade, a typing job and a typewriter, each against the wall-clock time it ran.

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "effects/effects.h"
#include "framework/runtime.h"
#include "framework/window.h"
#include "tests/support/recording_window.h"

namespace {

using namespace std::chrono_literals;

double ProcessCpuMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ticks = [](const FILETIME& t) { return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;
}

void Measure(const char* name, const std::function<void()>& run) {
    const double cpuBefore = ProcessCpuMs();
    const auto wallBefore = std::chrono::steady_clock::now();
    run();
    const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallBefore).count();
    const double cpuMs = ProcessCpuMs() - cpuBefore;
    std::printf("%-44s wall %6.0f ms  cpu %6.0f ms  (%5.1f %% of one core)\n", name, wallMs, cpuMs, 100.0 * cpuMs / wallMs);
}

}  // namespace

int main() {
    framework::Initialise();
    特效类 effects;
    RecordingWindow target;

    Measure("Fade in, 1000 ms", [&] { effects.Fade(target.hwnd(), 1); });

    Measure("TypeIntoWindow, 40 bytes 50 ms apart", [&] {
        effects.TypeIntoWindow(target.handleValue(), framework::Text(40, 'x'), 50);
        PumpUntil([&] { return target.Received(WM_CHAR).size() >= 40; }, 10s);
    });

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
    Measure("StartTypewriter, 20 pieces 50 ms apart", [&] {
        effects.StartTypewriter(editBox, framework::Text(20, 'y'), 50);
        PumpUntil([&] { return framework::GetControlText(editBox).size() >= 20; }, 10s);
    });
    DestroyWindow(window.window);
    return 0;
}
