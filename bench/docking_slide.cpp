// Edge docking's slides of MainWindow (243 x 478) at the left edge with the created handler's
// settings (margin 30, step 24), seen pass by pass by a thread that watches the window's place:
//   - the bare window: MainWindow's form alone in this process (no skin, no transparency, no created
//     handler), each slide run on a thread of its own as the monitor's is;
//   - the real panel: Quorvel.exe started beside this program (skin 2, layered, its created handler),
//     docked at the left edge and slid by its own monitor as the pointer leaves it and comes back,
//     once with Quorvel in front and once with another program's window in front.
// Prints each slide's passes and milliseconds (first move to last), then the medians.
//
//   bench_docking_slide [--runs N]

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "effects/docking.h"
#include "effects/effects.h"
#include "framework/handles.h"
#include "framework/runtime.h"
#include "tools/practice/practice_driver.h"
#include "util/window_helpers.h"

namespace {

constexpr int kMargin = 30;
constexpr int kDockedTop = 100;
constexpr POINT kPointerAway{1000, 700};
constexpr POINT kPointerOnStrip{kMargin / 2, kDockedTop + 200};
// Longer than the whole run: the bare window's monitor never slides by itself.
constexpr std::int32_t kHideDelayNeverDueMs = 10 * 60 * 1000;
constexpr DWORD kSlideTimeoutMs = 5000;
// Between slides, as a player's pointer rests: the next slide starts from a window at rest.
constexpr DWORD kSettleMs = 300;
// Well below a pass (a few ms), so no pass goes unseen.
constexpr double kWatchIntervalMs = 0.25;

int LeftOf(HWND window) {
    RECT place{};
    GetWindowRect(window, &place);
    return place.left;
}

double NowMs() {
    static const double perMs = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / perMs;
}

// Every move of one window, in this process or another, with the time it was seen: a thread that
// reads the window's place over and over (Wine reports no location events to a hook).
class MoveWatcher {
public:
    explicit MoveWatcher(HWND window) : window_(window), thread_([this] { Watch(); }) {}
    ~MoveWatcher() {
        stop_ = true;
        thread_.join();
    }
    MoveWatcher(const MoveWatcher&) = delete;
    MoveWatcher& operator=(const MoveWatcher&) = delete;

    struct Move {
        double ms;
        int left;
    };
    void Forget() {
        std::lock_guard lock(lock_);
        moves_.clear();
    }
    std::vector<Move> Moves() {
        std::lock_guard lock(lock_);
        return moves_;
    }

private:
    void Watch() {
        int last = LeftOf(window_);
        while (!stop_) {
            // Each read is a request to the window server: spaced out so as not to slow what is measured.
            for (const double next = NowMs() + kWatchIntervalMs; NowMs() < next;) {}
            const int left = LeftOf(window_);
            if (left == last) continue;
            last = left;
            std::lock_guard lock(lock_);
            moves_.push_back({NowMs(), left});
        }
    }

    HWND window_;
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::vector<Move> moves_;
    std::thread thread_;
};

// Handles this thread's messages (the watcher's events among them) until done() or the time is up.
template <typename Done>
bool PumpUntil(Done done, DWORD timeoutMs) {
    const double deadline = NowMs() + timeoutMs;
    while (!done()) {
        if (NowMs() > deadline) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        framework::HandlePendingMessages();
    }
    return true;
}

void PumpFor(DWORD ms) {
    PumpUntil([] { return false; }, ms);
}

int WidthOf(HWND window) {
    RECT place{};
    GetWindowRect(window, &place);
    return place.right - place.left;
}

struct Slide {
    int passes = 0;
    double ms = 0;
};

// One place a pass: the last pass writes its step and then the stop, the step past where the slide
// ends (a watcher may miss that place, so it is not counted).
Slide SlideFrom(const std::vector<MoveWatcher::Move>& moves, int start, int end) {
    if (moves.empty()) return {};
    const auto past = [&](int left) { return end < start ? left < end : left > end; };
    const auto passes = std::count_if(moves.begin(), moves.end(), [&](const auto& move) { return !past(move.left); });
    return {static_cast<int>(passes), moves.back().ms - moves.front().ms};
}

struct Figures {
    std::vector<double> hiding, showing;
};

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void PrintSlide(const char* what, int run, const Slide& slide) {
    std::printf("  %-8s slide %2d: %2d passes, %6.1f ms\n", what, run, slide.passes, slide.ms);
}

void PrintMedians(const char* what, const Figures& figures) {
    std::printf("%s: median hiding %.1f ms, showing %.1f ms (%zu and %zu slides)\n", what, Median(figures.hiding),
                Median(figures.showing), figures.hiding.size(), figures.showing.size());
}

// The bare window: SlideWindow on a thread as the monitor runs it, this thread handling the
// window's messages.
DWORD WINAPI RunOneSlide(void*) {
    SlideWindow();
    return 0;
}

Slide BareSlide(framework::Component window, MoveWatcher& watcher, int startLeft, int endLeft, DockingPhase direction,
                POINT pointer) {
    framework::SetLeft(window, startLeft);
    SetCursorPos(pointer.x, pointer.y);
    PumpFor(50);
    watcher.Forget();
    DockingState.state = direction;
    HANDLE thread = nullptr;
    StartThread(RunOneSlide, 0, &thread);
    framework::UniqueHandle owner(thread);
    PumpUntil([&] { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }, kSlideTimeoutMs);
    PumpFor(20);
    return SlideFrom(watcher.Moves(), startLeft, endLeft);
}

Figures RunBareWindow(int runs) {
    framework::WindowForm form = MainWindowForm();
    form.onCreated = nullptr;
    form.onCanClose = nullptr;
    form.centred = false;
    form.storedLeft = 0;
    form.storedTop = kDockedTop;
    const framework::Component window = framework::CreateFromForm(form);
    SetCursorPos(kPointerAway.x, kPointerAway.y);

    特效类 effects;
    effects.EnableEdgeDocking(window, 1, kMargin, kHideDelayNeverDueMs, std::nullopt, 245, 483);
    MoveWatcher watcher(window.window);

    std::printf("bare window (MainWindow's form, in this process), width %d:\n", framework::GetWidth(window));
    Figures figures;
    for (int run = 1; run <= runs; ++run) {
        const int hiddenLeft = kMargin - framework::GetWidth(window);
        const Slide hiding = BareSlide(window, watcher, 0, hiddenLeft, DockingPhase::Left, kPointerAway);
        PrintSlide("hiding", run, hiding);
        figures.hiding.push_back(hiding.ms);
        const Slide showing = BareSlide(window, watcher, hiddenLeft, 0, DockingPhase::Hovered, kPointerOnStrip);
        PrintSlide("showing", run, showing);
        figures.showing.push_back(showing.ms);
    }
    DestroyWindow(window.window);
    PumpFor(100);
    return figures;
}

// Another program's window in front, as the game is while the player plays: one of this process.
class OtherProgramWindow {
public:
    OtherProgramWindow() {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        windowClass.lpszClassName = "QuorvelBenchGame";
        RegisterClassA(&windowClass);
        window_ = CreateWindowExA(0, windowClass.lpszClassName, "Game", WS_POPUP | WS_VISIBLE, 1100, 200, 300, 300,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    ~OtherProgramWindow() { DestroyWindow(window_); }
    OtherProgramWindow(const OtherProgramWindow&) = delete;
    OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;
    HWND window() const { return window_; }

private:
    HWND window_;
};

// One slide of the real panel: the pointer moves, the monitor sees it and slides after its delay.
Slide RealSlide(HWND panel, MoveWatcher& watcher, POINT pointer, int endLeft) {
    const int start = LeftOf(panel);
    watcher.Forget();
    SetCursorPos(pointer.x, pointer.y);
    if (!PumpUntil([&] { return LeftOf(panel) == endLeft; }, kSlideTimeoutMs)) return {};
    PumpFor(20);
    return SlideFrom(watcher.Moves(), start, endLeft);
}

Figures RunRealPanel(int runs, bool toolInFront) {
    Figures figures;
    std::optional<practice::RunningTool> tool = practice::StartTool();
    if (!tool) {
        std::printf("Quorvel.exe could not be started from %s\n", practice::ProgramDirectory().c_str());
        return figures;
    }
    const HWND panel = tool->window;
    // Docked with the pointer on it: the monitor has seen it there before it first leaves.
    SetCursorPos(kPointerOnStrip.x, kPointerOnStrip.y);
    SetWindowPos(panel, nullptr, 0, kDockedTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpFor(200);
    OtherProgramWindow other;
    if (!practice::BringToForeground(toolInFront ? panel : other.window()))
        std::printf("(the window meant to be in front did not get there)\n");
    MoveWatcher watcher(panel);

    std::printf("Quorvel.exe (skin 2, layered, created handler), %s in front, width %d:\n",
                toolInFront ? "Quorvel" : "another program", WidthOf(panel));
    for (int run = 1; run <= runs; ++run) {
        // Read each time: the first size write of the docked window widens it to its minimum.
        const Slide hiding = RealSlide(panel, watcher, kPointerAway, kMargin - WidthOf(panel));
        PrintSlide("hiding", run, hiding);
        figures.hiding.push_back(hiding.ms);
        PumpFor(kSettleMs);
        const Slide showing = RealSlide(panel, watcher, kPointerOnStrip, 0);
        PrintSlide("showing", run, showing);
        figures.showing.push_back(showing.ms);
        PumpFor(kSettleMs);
    }
    PostMessageA(panel, WM_CLOSE, 0, 0);
    tool->process.WaitForExit(10000);
    return figures;
}

int RunsFrom(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0) return std::max(1, std::atoi(argv[i + 1]));
    return 10;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = RunsFrom(argc, argv);
    framework::Initialise();
    std::printf("slides at the left edge, margin %d, %d runs each\n", kMargin, runs);
    const Figures bare = RunBareWindow(runs);
    const Figures inFront = RunRealPanel(runs, true);
    const Figures behind = RunRealPanel(runs, false);
    PrintMedians("bare window", bare);
    PrintMedians("Quorvel.exe, Quorvel in front", inFront);
    PrintMedians("Quorvel.exe, another program in front", behind);
    return 0;
}
