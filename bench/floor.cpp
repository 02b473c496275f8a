// The floor for the cost benchmark: a program that makes only the calls the tool's design mandates,
// at their rates, and nothing else. A UI thread with one window polls 255 key states every 10 ms and
// samples three lookups and three screen reads every 70 ms; a second thread makes the docking pass
// every 20 ms. With --watch it also makes an armed watch's mandated calls: every 100 ms a comparison
// of the sampled colour and a trim of the working set. Runs until its window is closed or for the
// seconds given on its command line:  bench_floor [--watch] [seconds]
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "card/game_client_contract.h"

namespace {

constexpr UINT_PTR kSampleTimer = 2, kEndTimer = 3, kWatchTimer = 4;
constexpr int kPollMs = 10, kSampleMs = 70, kDockPassMs = 20, kWatchMs = 100;
volatile LONG sink;
volatile LONG sampled;

void PollKeys() {
    SHORT states[256];
    for (int k = 1; k < 256; ++k) states[k] = GetAsyncKeyState(k);
    sink = states[0x31];
}

void SamplePixel() {
    for (int channel = 0; channel < 3; ++channel) {
        HWND client = FindWindowExA(nullptr, nullptr, game_client::kWindowClass, game_client::kWindowTitle);
        POINT origin{0, 0};
        HDC screen = GetDC(nullptr);
        if (client) ClientToScreen(client, &origin);
        sampled = static_cast<LONG>(
            GetPixel(screen, origin.x + game_client::kCardPointX, origin.y + game_client::kCardPointY));
        ReleaseDC(nullptr, screen);
    }
}

DWORD WINAPI DockPasses(void* window) {
    auto hwnd = static_cast<HWND>(window);
    HANDLE timer = CreateWaitableTimerA(nullptr, FALSE, nullptr);
    while (IsWindow(hwnd)) {
        sink = GetSystemMetrics(SM_CYSCREEN) + GetSystemMetrics(SM_CXSCREEN);
        POINT cursor;
        GetCursorPos(&cursor);
        LARGE_INTEGER due;
        due.QuadPart = -10000LL * kDockPassMs;
        SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
        while (MsgWaitForMultipleObjects(1, &timer, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        }
        RECT rect;
        GetWindowRect(hwnd, &rect);
        sink = rect.left + static_cast<int>(reinterpret_cast<std::uintptr_t>(GetForegroundWindow()));
        sink = GetKeyState(VK_LBUTTON);
    }
    CloseHandle(timer);
    return 0;
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (wParam == kSampleTimer) SamplePixel();
        if (wParam == kWatchTimer) {
            sink = sampled == 0x0031F3FF;
            SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
        }
        if (wParam == kEndTimer) DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void CALLBACK OnPollTimer(HWND, UINT, UINT_PTR, DWORD) { PollKeys(); }

}  // namespace

int main(int argc, char** argv) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "QuorvelFloor";
    RegisterClassA(&windowClass);
    HWND hwnd = CreateWindowExA(0, "QuorvelFloor", "Quorvel floor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 243,
                                478, nullptr, nullptr, instance, nullptr);
    SetTimer(nullptr, 0, kPollMs, OnPollTimer);  // a thread timer: the system picks its id
    SetTimer(hwnd, kSampleTimer, kSampleMs, nullptr);
    int seconds = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--watch") == 0)
            SetTimer(hwnd, kWatchTimer, kWatchMs, nullptr);
        else
            seconds = std::atoi(argv[i]);
    }
    if (seconds > 0) SetTimer(hwnd, kEndTimer, seconds * 1000u, nullptr);
    CloseHandle(CreateThread(nullptr, 0, DockPasses, hwnd, 0, nullptr));
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    return 0;
}
