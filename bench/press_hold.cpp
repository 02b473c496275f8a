// How long a W press holds the key down, as the system's input stream has it (raw input to a thread
// that does nothing else), on a UI thread that is idle and on one that a message handled inside the
// press keeps busy for 500 ms, as a caption drag or a close would. Prints milliseconds.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "framework/window_object.h"
#include "tests/support/raw_key_recorder.h"
#include "util/press_key.h"

namespace {

constexpr int kPresses = 20;
constexpr DWORD kBusyMs = 500;
constexpr UINT kBusyMessage = WM_APP + 50;
constexpr unsigned kW = 0x57;

// The pressing thread's window, focused, so that the W lands in it; a message of its own holds the
// thread for a while, as a modal loop would.
class BusyWindow : public framework::WindowObject<BusyWindow> {
private:
    friend class framework::WindowObject<BusyWindow>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == kBusyMessage) {
            Sleep(kBusyMs);
            return 0;
        }
        return DefWindowProcW(window(), message, wParam, lParam);
    }
};

void PrintRow(const char* what, std::vector<DWORD> holds, std::vector<DWORD> presses) {
    std::sort(holds.begin(), holds.end());
    std::sort(presses.begin(), presses.end());
    const auto at = [](const std::vector<DWORD>& v, double share) { return v[static_cast<std::size_t>(share * (v.size() - 1))]; };
    std::printf("%-34s hold median %3lu  p95 %3lu  max %3lu ms   whole press median %4lu ms\n", what, at(holds, 0.5),
                at(holds, 0.95), holds.back(), at(presses, 0.5));
}

}  // namespace

int main() {
    RawKeyRecorder raw;
    if (!raw.registered()) {
        std::fprintf(stderr, "raw keyboard input could not be registered\n");
        return 1;
    }
    BusyWindow::RegisterPlainClass(L"QuorvelBenchBusyWindow");
    BusyWindow window;
    framework::WindowCreation<wchar_t> creation;
    creation.className = L"QuorvelBenchBusyWindow";
    creation.title = L"press hold";
    creation.style = WS_POPUP | WS_VISIBLE;
    creation.place = {0, 0, 120, 80};
    HWND hwnd = window.CreateWindowFor(creation);
    SetForegroundWindow(hwnd);
    SetFocus(hwnd);

    std::printf("W presses (down, 50 ms, up, 50 ms), %d of each kind, hold as raw input sees it\n", kPresses);
    for (bool busy : {false, true}) {
        std::vector<DWORD> holds, presses;
        for (int i = 0; i < kPresses; ++i) {
            const std::size_t before = raw.EventsOf(kW).size();
            if (busy) PostMessageW(hwnd, kBusyMessage, 0, 0);
            const DWORD start = GetTickCount();
            PressKey(kW);
            presses.push_back(GetTickCount() - start);
            Sleep(30);
            const auto events = raw.EventsOf(kW);
            if (events.size() >= before + 2) holds.push_back(events[before + 1].time - events[before].time);
        }
        if (holds.empty()) {
            std::fprintf(stderr, "no press was seen\n");
            return 1;
        }
        PrintRow(busy ? "thread busy 500 ms inside the press" : "thread idle", holds, presses);
    }
    DestroyWindow(hwnd);
    return 0;
}
