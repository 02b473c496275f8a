// Closing the tool in every state it can be in: idle, with watches armed, in the middle of a start
// press or a lock press, in a key storm, docked and hidden, in the middle of a slide, in a drag of
// its window. Each way ends with exit code 0, no dialog and no key left down.
#include "endurance_fixture.h"

#include <functional>

namespace {

constexpr int kMargin = 30;      // the strip a hidden window keeps on the screen
constexpr int kDockedTop = 100;  // docked at the left edge, below the recorder
constexpr POINT kCursorAway{1000, 800};

RECT PlaceOf(HWND window) {
    RECT place{};
    GetWindowRect(window, &place);
    return place;
}

// Spins without waiting: a slide of a few hundred pixels takes a few tens of milliseconds.
bool SpinUntil(const std::function<bool()>& done, DWORD timeoutMs = 3000) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!done())
        if (GetTickCount64() >= deadline) return false;
    return true;
}

class Closing : public Endurance {
public:
    HWND ToolWindow() const { return tool_->window; }
    void Close() const { PostMessageA(tool_->window, WM_CLOSE, 0, 0); }

    // At the left edge, with the mouse come and gone: the monitor then hides the window.
    void DockAndLeave() {
        SetWindowPos(tool_->window, nullptr, 0, kDockedTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_EQ(PlaceOf(tool_->window).left, 0);
        SetCursorPos(100, kDockedTop + 200);
        practice::Wait(150);
        SetCursorPos(kCursorAway.x, kCursorAway.y);
    }
    // Read each time: the first move of the window widens it to the docking's smallest width.
    int HiddenLeft() const {
        const RECT place = PlaceOf(tool_->window);
        return kMargin - (place.right - place.left);
    }

protected:
    void ExpectCleanEnd(const char* state) {
        SCOPED_TRACE(state);
        EXPECT_EQ(tool_->process.WaitForExit(10000), std::optional<DWORD>(0));
        EXPECT_FALSE(ADialogIsShowing());
        // A press cut off between its down and its up would leave W held for the game. Under Wine
        // without a window manager the close itself waits 2 s, so every press ends before the process
        // does and this holds anyway; on Windows the process ends at once.
        practice::Wait(100);
        EXPECT_FALSE(GetAsyncKeyState('W') < 0) << "W is left down";
        ReleaseKeys();
        tool_.reset();
    }
};

TEST_F(Closing, EveryStateEndsWithExitCode0) {
    const struct {
        const char* state;
        std::function<void(Closing&, KeyRecorder&)> reachAndClose;
    } cases[] = {
        {"idle", [](Closing& t, KeyRecorder&) { t.Close(); }},
        {"with yellow and red armed",
         [](Closing& t, KeyRecorder& recorder) {
             practice::PressKey('1');
             practice::PressKey('2');
             recorder.WaitForPresses(2, 2000);
             practice::Wait(300);
             t.Close();
         }},
        {"in a start press, W down",
         [](Closing& t, KeyRecorder& recorder) {
             recorder.onWPress = [&t] { t.Close(); };
             practice::PressKey('1');
             recorder.WaitForPresses(1, 2000);
         }},
        {"in a lock press, W down",
         [](Closing& t, KeyRecorder& recorder) {
             recorder.onWPress = [&t, &recorder] {
                 if (recorder.wPresses().size() == 2) t.Close();
             };
             practice::PressKey('3');
             recorder.WaitForPresses(2, 2000);
         }},
        {"in a key storm",
         [](Closing& t, KeyRecorder&) {
             for (int i = 0; i < 60; ++i) {
                 if (i == 30) t.Close();
                 practice::PressKey(static_cast<BYTE>('1' + i % 3), i % 3 == 0 ? 100 : 20);
             }
         }},
        {"docked and hidden",
         [](Closing& t, KeyRecorder&) {
             t.DockAndLeave();
             EXPECT_TRUE(SpinUntil([&] { return PlaceOf(t.ToolWindow()).left == t.HiddenLeft(); }));
             t.Close();
         }},
        {"in a hiding slide",
         [](Closing& t, KeyRecorder&) {
             t.DockAndLeave();
             EXPECT_TRUE(SpinUntil([&] { return PlaceOf(t.ToolWindow()).left < 0; }));
             t.Close();
         }},
        {"in a showing slide",
         [](Closing& t, KeyRecorder&) {
             t.DockAndLeave();
             EXPECT_TRUE(SpinUntil([&] { return PlaceOf(t.ToolWindow()).left == t.HiddenLeft(); }));
             const int hidden = t.HiddenLeft();
             SetCursorPos(kMargin / 2, kDockedTop + 200);
             EXPECT_TRUE(SpinUntil([&] { return PlaceOf(t.ToolWindow()).left > hidden; }));
             t.Close();
         }},
        // Wine's move loop takes the quit message for itself when the window is closed in it.
        {"in a drag of its window",
         [](Closing& t, KeyRecorder&) {
             const RECT place = PlaceOf(t.ToolWindow());
             // On the caption, which Wine draws itself here: a press there starts the system's move loop.
             SetCursorPos((place.left + place.right) / 2, place.top + GetSystemMetrics(SM_CYCAPTION) / 2 + 2);
             mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
             practice::Wait(100);
             for (int step = 0; step < 5; ++step) {
                 mouse_event(MOUSEEVENTF_MOVE, -10, 5, 0, 0);
                 practice::Wait(30);
             }
             EXPECT_LT(PlaceOf(t.ToolWindow()).left, place.left) << "the window is not being dragged";
             t.Close();
             practice::Wait(100);
             mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
         }},
    };
    // One recorder for all: under Wine without a window manager, destroying a shown window waits 2 s.
    KeyRecorder recorder;
    for (const auto& c : cases) {
        StartTool();
        recorder.Forget();
        ASSERT_TRUE(practice::BringToForeground(recorder.window()));
        c.reachAndClose(*this, recorder);
        ExpectCleanEnd(c.state);
        SetCursorPos(kCursorAway.x, kCursorAway.y);
    }
}

}  // namespace
