// Presses one virtual key as a finger would (held 100 ms), for the benchmarks' scripts.
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const auto key = static_cast<BYTE>(std::strtol(argv[1], nullptr, 0));
    const auto scan = static_cast<BYTE>(MapVirtualKeyA(key, 0));
    keybd_event(key, scan, 0, 0);
    Sleep(100);
    keybd_event(key, scan, KEYEVENTF_KEYUP, 0);
    Sleep(50);
    return 0;
}
