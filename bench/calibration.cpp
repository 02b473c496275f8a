// What the calibration window costs the panel's UI thread (the window runs on a thread of its own):
// that thread's processor time per second while the window follows the pointer and while it watches
// the card point, against the same thread with only a plain window; and how long finding the cards in
// a watch's samples takes.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "calibration/calibration.h"
#include "calibration/calibration_window.h"
#include "card/owned_keys.h"
#include "util/hotkeys.h"
#include "tests/support/started_thread.h"

namespace {

constexpr DWORD kMeasureMs = 5000;

void HandleMessagesFor(DWORD ms) {
    const ULONGLONG end = GetTickCount64() + ms;
    while (GetTickCount64() < end) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

double CpuMsPerSecond(DWORD ms) {
    const double before = ThreadCpuMs();
    HandleMessagesFor(ms);
    return (ThreadCpuMs() - before) * 1000.0 / ms;
}

void PressKey(BYTE key) {
    keybd_event(key, static_cast<BYTE>(MapVirtualKeyA(key, 0)), 0, 0);
    HandleMessagesFor(100);
    keybd_event(key, static_cast<BYTE>(MapVirtualKeyA(key, 0)), KEYEVENTF_KEYUP, 0);
}

}  // namespace

int main() {
    HWND panel = CreateWindowExW(0, L"STATIC", L"panel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 240, 160, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    AddCalibrationMenuEntry(panel);
    // F8 is read by the panel's poll, as in the tool: its cost is the UI thread's.
    AddHotkey(TakeCalibrationPoint, kTakePointKey, 0, 0, 0, true);
    SetCursorPos(400, 400);
    HandleMessagesFor(500);
    std::printf("UI thread, a plain window only:      %6.1f ms of processor time per second\n",
                CpuMsPerSecond(kMeasureMs));

    SendMessageW(panel, WM_SYSCOMMAND, kCalibrateCommand, 0);
    HandleMessagesFor(500);
    std::printf("calibration window following pointer: %6.1f ms per second\n", CpuMsPerSecond(kMeasureMs));
    PressKey(static_cast<BYTE>(kTakePointKey));
    std::printf("calibration window watching (4.9 s):  %6.1f ms per second\n", CpuMsPerSecond(4900));
    HandleMessagesFor(500);

    // A 5 s watch at the 20 ms tick: 250 samples of three cards cycling every 500 ms.
    const CardColour cards[] = {{52, 120, 255}, {255, 48, 86}, {255, 243, 49}};
    std::vector<CardColour> samples;
    for (int i = 0; i < 250; ++i) samples.push_back(cards[(i / 25) % 3]);
    constexpr int kRuns = 1000;
    int found = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRuns; ++i) found += FindCardColours(samples).found ? 1 : 0;
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    std::printf("finding the cards in 250 samples:     %6.1f us (%d of %d found)\n", took.count() / kRuns, found, kRuns);
    DestroyWindow(panel);
    return 0;
}
