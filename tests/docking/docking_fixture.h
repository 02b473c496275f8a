#pragma once
// Real windows docked the way MainWindow is, and waits that keep this thread's messages handled: the
// monitor's moves of a window are sent to the thread that owns it and wait for it.

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <vector>

#include "effects/docking.h"
#include "effects/effects.h"
#include "framework/handles.h"

constexpr int kWindowWidth = 243;
constexpr int kWindowHeight = 478;
constexpr int kMargin = 30;
constexpr int kHideDelayMs = 60;
constexpr int kMinTrackWidth = 245;
constexpr int kMinTrackHeight = 483;
constexpr int kScreenWidth = 1600;  // the test screen
constexpr int kScreenHeight = 900;
// Away from every window the cases dock.
constexpr POINT kParkedCursor{800, 700};
// At no edge and away from the parked cursor: a parked window never slides.
constexpr RECT kParkedWindow{1100, 500, 1200, 600};

// True once done() holds; false when the time ran out.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 3000);
void PumpFor(DWORD ms);

int ThreadsOfThisProcess();
WindowPlace PlaceOf(framework::Component component);
WNDPROC WindowProcOf(HWND window);

// SetCursorPos alone is not reported as a move everywhere; a null relative move is.
void MoveCursorTo(int x, int y);

enum class ScreenSide { Bottom, Top, Left, Right };

// A stand-in for the taskbar, found by its class name as the real one is, along a whole side of the
// 1600 x 900 screen (or of the given monitor). Wine's desktop keeps a hidden "Shell_TrayWnd" with an
// empty rectangle; this one comes first. Wine's work area does not follow it, so docking finds the
// taskbar by its window only.
class FakeTaskbar {
public:
    explicit FakeTaskbar(int thickness, ScreenSide side = ScreenSide::Bottom,
                         RECT monitor = {0, 0, kScreenWidth, kScreenHeight});
    ~FakeTaskbar();
    FakeTaskbar(const FakeTaskbar&) = delete;
    FakeTaskbar& operator=(const FakeTaskbar&) = delete;

private:
    HWND window_;
};

// A window of another process in front, as the game is while the player plays.
class OtherProcessWindow {
public:
    OtherProcessWindow();
    ~OtherProcessWindow();
    OtherProcessWindow(const OtherProcessWindow&) = delete;
    OtherProcessWindow& operator=(const OtherProcessWindow&) = delete;
    // True once its window is the foreground window.
    bool InFront() const;
    HWND window() const;

private:
    framework::UniqueHandle process_;
    DWORD processId_ = 0;
};

class DockedWindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A borderless window of this process, shown. Under Wine without a window manager, hiding or
    // destroying a shown window (moving it off the screen too) waits 2 s for a manager that never
    // answers, so the cases share a few windows and park them afterwards.
    framework::Component MakeWindow(int left, int top, int width = kWindowWidth, int height = kWindowHeight);
    // A window never shown, destroyed at the end of the case: one that may be destroyed sooner.
    framework::Component MakeHiddenWindow(int left, int top, int width = kWindowWidth, int height = kWindowHeight);
    // A window docked with MainWindow's arguments.
    framework::Component Dock(int left, int top, int width = kWindowWidth, int height = kWindowHeight);
    std::int32_t Enable(framework::Component component);
    std::int32_t Disable();
    // Docks a window that is then destroyed, so the monitor ends and the state can be cleared with no
    // thread to race: the next case starts as the tool does, with nothing pending.
    void Undock();
    // The cursor onto the window until the monitor has seen it there, then away.
    void HoverThenLeave(framework::Component component);
    bool WaitForPlace(framework::Component component, int left, int top, DWORD timeoutMs = 3000);
    // Sends WM_MOVING with the proposed rectangle and gives back what the window procedures made of it.
    RECT Moving(framework::Component component, RECT proposed);

    特效类 effects_;

private:
    std::vector<HWND> borrowed_;
    std::vector<HWND> own_;
};

constexpr POINT kPanelPlace{500, 200};

// MainWindow's own form (captioned, fixed border) as the created handler leaves it for docking: the
// tool's skin, translucent with the magenta outline key, docked with MainWindow's arguments. Made
// once and kept for every case, as MakeWindow's windows are.
class DockedPanelTest : public DockedWindowTest {
protected:
    void SetUp() override { DockPanel(); }
    // Undocks, puts the panel at kPanelPlace at its own 243 x 478, docks it and brings it to front.
    void DockPanel();
    // Plays the user's hand, one step every 50 ms, from a timer of this thread: the window's move
    // loop runs here and dispatches it. Under Wine only the thread in the loop may move the pointer
    // (the X pointer is grabbed for it); a pointer moved from elsewhere jumps back when the loop ends.
    // Escape ends a loop that missed the hand's last input.
    void PlayHand(std::vector<std::function<void()>> steps);
    // A drag of the caption by the pointer: pressed at grab, moved through path, let go.
    void DragCaption(POINT grab, const std::vector<POINT>& path);
    framework::Component panel_;
};
