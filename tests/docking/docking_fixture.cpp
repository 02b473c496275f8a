#include "docking_fixture.h"

#include <string>

#include "app/main_window.h"
#include "framework/window.h"
#include "skin/skin_setup.h"
#include "support/process_counters.h"
#include "util/pumping_delay.h"
#include "util/window_helpers.h"

// The condition is tested before the clock, so it is checked at least once even with a timeout of
// 0, and one that comes true during the last delay still counts. The unsigned subtraction stays
// right when the tick count wraps.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeoutMs) return false;
        PumpingDelay(2);
    }
    return true;
}

void PumpFor(DWORD ms) {
    PumpUntil([] { return false; }, ms);
}

int ThreadsOfThisProcess() { return process_counters::ThreadCount(GetCurrentProcessId()); }

WindowPlace PlaceOf(framework::Component component) {
    return {framework::GetLeft(component), framework::GetTop(component), framework::GetWidth(component),
            framework::GetHeight(component)};
}

WNDPROC WindowProcOf(HWND window) { return reinterpret_cast<WNDPROC>(GetWindowLongA(window, GWL_WNDPROC)); }

void MoveCursorTo(int x, int y) {
    SetCursorPos(x, y);
    mouse_event(MOUSEEVENTF_MOVE, 0, 0, 0, 0);
}

FakeTaskbar::FakeTaskbar(int thickness, ScreenSide side, RECT monitor) {
    // Starts as the whole monitor and has one side pulled in: 30 at the bottom of 1600 x 900 gives
    // top 870 and a bar of 1600 x 30.
    RECT bar = monitor;
    switch (side) {
    case ScreenSide::Bottom: bar.top = bar.bottom - thickness; break;
    case ScreenSide::Top: bar.bottom = bar.top + thickness; break;
    case ScreenSide::Left: bar.right = bar.left + thickness; break;
    case ScreenSide::Right: bar.left = bar.right - thickness; break;
    }
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "Shell_TrayWnd";
    RegisterClassA(&windowClass);
    window_ = CreateWindowExA(WS_EX_TOOLWINDOW, "Shell_TrayWnd", "", WS_POPUP, bar.left, bar.top, bar.right - bar.left,
                              bar.bottom - bar.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

FakeTaskbar::~FakeTaskbar() {
    // The window goes first, since a class cannot be unregistered while a window of it exists.
    DestroyWindow(window_);
    UnregisterClassA("Shell_TrayWnd", GetModuleHandleA(nullptr));
}

OtherProcessWindow::OtherProcessWindow() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string command(path, length);
    // Keeps the directory with its trailing backslash, so the helper program is looked for beside
    // the test program. The quotes added next keep a path with spaces in one piece.
    command.resize(command.find_last_of('\\') + 1);
    command = "\"" + command + "docking_foreground_window.exe\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) return;
    framework::UniqueHandle thread(info.hThread);
    process_.reset(info.hProcess);
    processId_ = info.dwProcessId;
}

// Ended outright: a window that closes itself waits 2 s under Wine without a window manager.
OtherProcessWindow::~OtherProcessWindow() {
    if (!process_) return;
    // Termination is only begun by this call; the wait lets the process really end before the next
    // case looks for windows.
    TerminateProcess(process_.get(), 0);
    WaitForSingleObject(process_.get(), 5000);
}

HWND OtherProcessWindow::window() const {
    HWND game = FindWindowA("QuorvelTestGame", nullptr);
    DWORD owner = 0;
    GetWindowThreadProcessId(game, &owner);
    // The class name alone could match a window of some other process, so the owner has to be the
    // process started here.
    return owner == processId_ && processId_ != 0 ? game : nullptr;
}

bool OtherProcessWindow::InFront() const {
    HWND game = window();
    // Without the null test, a window not yet created would equal the null that
    // GetForegroundWindow may return.
    return game && GetForegroundWindow() == game;
}

namespace {

// Shared by the cases of the whole run. It grows to the largest number of windows a single case
// has borrowed, since they come back only in TearDown.
std::vector<HWND> parkedWindows;

framework::Component CreateWindowAt(int left, int top, int width, int height, bool visible) {
    framework::WindowForm form;
    form.visible = visible;
    form.title = "Docked";
    form.width = width;
    form.height = height;
    form.centred = false;
    form.storedLeft = left;
    form.storedTop = top;
    form.border = framework::kBorderNone;
    return framework::CreateFromForm(form);
}

void Place(HWND window, int left, int top, int width, int height) {
    SetWindowPos(window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void DockedWindowTest::SetUp() { SetCursorPos(kParkedCursor.x, kParkedCursor.y); }

void DockedWindowTest::TearDown() {
    // Has to come first: a monitor still following a window could move it while it is being parked
    // or destroyed.
    Undock();
    for (HWND window : own_)
        if (IsWindow(window)) DestroyWindow(window);
    for (HWND window : borrowed_) {
        Place(window, kParkedWindow.left, kParkedWindow.top, kParkedWindow.right - kParkedWindow.left,
              kParkedWindow.bottom - kParkedWindow.top);
        parkedWindows.push_back(window);
    }
}

framework::Component DockedWindowTest::MakeWindow(int left, int top, int width, int height) {
    framework::Component window;
    if (parkedWindows.empty()) {
        window = CreateWindowAt(left, top, width, height, true);
    } else {
        window = {parkedWindows.back(), 0};
        parkedWindows.pop_back();
        Place(window.window, left, top, width, height);
    }
    borrowed_.push_back(window.window);
    return window;
}

framework::Component DockedWindowTest::MakeHiddenWindow(int left, int top, int width, int height) {
    const framework::Component window = CreateWindowAt(left, top, width, height, false);
    own_.push_back(window.window);
    return window;
}

framework::Component DockedWindowTest::Dock(int left, int top, int width, int height) {
    const framework::Component window = MakeWindow(left, top, width, height);
    EXPECT_EQ(Enable(window), 1);
    // A docked window stays shown while another window of this process is in front, so without
    // this the hiding cases would depend on what ran before.
    SetForegroundWindow(window.window);
    return window;
}

std::int32_t DockedWindowTest::Enable(framework::Component component) {
    // The last two numbers are the minimum track size, the same as kMinTrackWidth and
    // kMinTrackHeight; change them together.
    return effects_.EnableEdgeDocking(component, 1, kMargin, kHideDelayMs, std::nullopt, 245, 483);
}

std::int32_t DockedWindowTest::Disable() { return effects_.EnableEdgeDocking({}, 0); }

// Disable would not be enough, because the monitor goes on hiding the window after it. Docking the
// scratch window gives the former one its own procedure back, and destroying it makes the width
// read 0, which ends the monitor. The cursor is parked first so that no new hover starts a slide
// meanwhile.
void DockedWindowTest::Undock() {
    SetCursorPos(kParkedCursor.x, kParkedCursor.y);
    EXPECT_TRUE(PumpUntil([] { return DockingState.slideBusy == 0; }));
    const framework::Component scratch = CreateWindowAt(0, 0, 10, 10, false);
    Enable(scratch);
    DestroyWindow(scratch.window);
    EXPECT_TRUE(PumpUntil([] { return DockingState.monitorRunning == 0; }));
    DockingState.state = DockingPhase::Idle;
    DockingState.delayStart = 0;
}

void DockedWindowTest::HoverThenLeave(framework::Component component) {
    const WindowPlace place = PlaceOf(component);
    SetCursorPos(place.left + place.width / 2, place.top + place.height / 2);
    // A failed assertion leaves only this function: the caller runs on, with the cursor still over
    // the window.
    ASSERT_TRUE(PumpUntil([] { return DockingState.state == DockingPhase::Hovered; }));
    SetCursorPos(kParkedCursor.x, kParkedCursor.y);
}

bool DockedWindowTest::WaitForPlace(framework::Component component, int left, int top, DWORD timeoutMs) {
    return PumpUntil(
        [&] { return framework::GetLeft(component) == left && framework::GetTop(component) == top; }, timeoutMs);
}

RECT DockedWindowTest::Moving(framework::Component component, RECT proposed) {
    SendMessageA(component.window, WM_MOVING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&proposed));
    return proposed;
}

namespace {

framework::Component SkinnedPanel() {
    // Built on the first call and reused afterwards, so a case finds the panel wherever the last
    // one left it; DockPanel puts it back.
    static const framework::Component panel = [] {
        framework::WindowForm form = MainWindowForm();
        form.centred = false;
        form.storedLeft = kPanelPlace.x;
        form.storedTop = kPanelPlace.y;
        form.onCanClose = nullptr;
        form.onCreated = [](framework::Component window) {
            EnableSkinAero();
            ApplyBuiltInSkin(2);
            SetWindowTransparency(window.window, 225, RGB(255, 0, 255));
        };
        return framework::CreateFromForm(form);
    }();
    return panel;
}

}  // namespace

void DockedPanelTest::DockPanel() {
    DockedWindowTest::SetUp();
    panel_ = SkinnedPanel();
    // Undocked, the panel has its own procedure back, so this size is kept as written.
    Undock();
    Place(panel_.window, kPanelPlace.x, kPanelPlace.y, kWindowWidth, kWindowHeight);
    // Undock leaves this value alone. Cleared here, a later 478 can only come from the move under
    // test.
    DockingState.savedHeight = 0;
    ASSERT_EQ(Enable(panel_), 1);
    SetForegroundWindow(panel_.window);
    PumpFor(100);
}

namespace {

constexpr UINT kHandStepMs = 50;
constexpr std::size_t kStepsBeforeEscape = 40;

struct Hand {
    std::vector<std::function<void()>> steps;
    std::size_t next = 0;
    bool done = false;
    HWND window = nullptr;
};
// A timer callback takes no argument of the caller's, so the hand is reached through this pointer.
// It points at a local of PlayHand and is set only while that runs.
Hand* playing = nullptr;

void CALLBACK HandStep(HWND, UINT, UINT_PTR, DWORD) {
    Hand& hand = *playing;
    if (hand.next < hand.steps.size()) {
        // The index moves on before the step runs, so a step that pumped messages itself would not
        // be played twice.
        hand.steps[hand.next++]();
        return;
    }
    hand.done = true;
    // Reached again and again only while a move loop still holds the thread, as PlayHand otherwise
    // returns soon after done is set. The Escape is posted once, on the 41st tick after the last
    // step, about 2 s later.
    if (hand.next++ == hand.steps.size() + kStepsBeforeEscape) PostMessageW(hand.window, WM_KEYDOWN, VK_ESCAPE, 0);
}

}  // namespace

void DockedPanelTest::PlayHand(std::vector<std::function<void()>> steps) {
    Hand hand{std::move(steps), 0, false, panel_.window};
    playing = &hand;
    const UINT_PTR timer = SetTimer(nullptr, 0, kHandStepMs, HandStep);
    // The time limit cannot interrupt a move loop, which runs inside the pumping delay; there the
    // Escape is what gets control back.
    EXPECT_TRUE(PumpUntil([&] { return hand.done; }, 10000));
    KillTimer(nullptr, timer);
    playing = nullptr;
    PumpFor(100);
}

void DockedPanelTest::DragCaption(POINT grab, const std::vector<POINT>& path) {
    // Moving and pressing are separate steps, so the pointer is already on the caption when the
    // button goes down. A path of 4 points makes 7 steps, about 350 ms.
    std::vector<std::function<void()>> steps{[grab] { MoveCursorTo(grab.x, grab.y); },
                                             [] { mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0); }};
    for (const POINT& point : path) steps.push_back([point] { MoveCursorTo(point.x, point.y); });
    steps.push_back([] { mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0); });
    PlayHand(std::move(steps));
}
