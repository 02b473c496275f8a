// Presses one virtual key as a finger would (held 100 ms), for the benchmarks' scripts, into a
// window of its own that has the focus meanwhile, as the game has while the player plays. The W that
// the tool presses in answer lands there too, so the tool's own window receives no key: under Wine a
// thread that has translated a key message pays about 45 % more for every key-state read afterwards,
// which in play never happens.
#include <windows.h>

#include <cstdlib>

namespace {

constexpr DWORD kHoldMs = 100;
// Long enough for the tool's answer: its poll sees the key within 10 ms and its W takes 100 ms.
constexpr DWORD kStayMs = 400;

void HandleMessagesFor(DWORD ms) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const auto key = static_cast<BYTE>(std::strtol(argv[1], nullptr, 0));
    const auto scan = static_cast<BYTE>(MapVirtualKeyA(key, 0));
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "QuorvelBenchKeys";
    RegisterClassA(&windowClass);
    // In the corner, away from the card point the tool reads.
    HWND window = CreateWindowExA(0, windowClass.lpszClassName, "keys", WS_POPUP | WS_VISIBLE, 0, 0, 100, 60, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
    SetForegroundWindow(window);
    HandleMessagesFor(100);
    keybd_event(key, scan, 0, 0);
    HandleMessagesFor(kHoldMs);
    keybd_event(key, scan, KEYEVENTF_KEYUP, 0);
    HandleMessagesFor(kStayMs);
    return 0;
}
