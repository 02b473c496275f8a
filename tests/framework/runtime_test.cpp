// The message loop, the exit routine on every way out, and the fatal-error path.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "framework/runtime.h"
#include "framework/window.h"
#include "support/child_process.h"
#include "support/message_queue.h"

namespace {

int exitRoutineRuns = 0;
void CountExitRoutine() { ++exitRoutineRuns; }

void AppendExitMark() {
    std::ofstream(ScratchPath("exit-routine"), std::ios::app) << "ran\n";
}

int CountExitMarks() {
    std::ifstream marks(ScratchPath("exit-routine"));
    int count = 0;
    for (std::string line; std::getline(marks, line);) ++count;
    return count;
}

framework::WindowForm SmallForm(bool visible = false) {
    framework::WindowForm form;
    form.title = "runtime test";
    form.width = 160;
    form.height = 120;
    form.visible = visible;
    return form;
}

TEST(ExitRoutine, RunsAtMostOnce) {
    exitRoutineRuns = 0;
    framework::SetExitRoutine(CountExitRoutine);
    framework::RunExitRoutine();
    framework::RunExitRoutine();
    framework::Finish();
    EXPECT_EQ(exitRoutineRuns, 1);
}

TEST(ExitRoutine, EndSessionRunsItOnce) {
    exitRoutineRuns = 0;
    framework::SetExitRoutine(CountExitRoutine);
    const framework::Component window = framework::CreateFromForm(SmallForm());
    SendMessageW(window.window, WM_ENDSESSION, TRUE, 0);
    DestroyWindow(window.window);
    framework::RunMessageLoop();  // the quit posted by the last window's end
    framework::Finish();
    EXPECT_EQ(exitRoutineRuns, 1);
}

TEST(MessageLoop, EndsWhenTheLastWindowIsDestroyed) {
    const framework::Component first = framework::CreateFromForm(SmallForm());
    const framework::Component second = framework::CreateFromForm(SmallForm());
    EXPECT_EQ(framework::LiveWindowCount(), 2);
    PostMessageW(first.window, WM_CLOSE, 0, 0);
    PostMessageW(second.window, WM_CLOSE, 0, 0);
    framework::RunMessageLoop();
    EXPECT_EQ(framework::LiveWindowCount(), 0);
    EXPECT_FALSE(IsWindow(first.window));
    EXPECT_FALSE(IsWindow(second.window));
}

// A modal loop inside a message, as a window's move loop is, that ends at the quit message and keeps
// it: Wine's move loop does so when the window is closed while it is dragged.
HWND windowToCloseInModalLoop = nullptr;
bool loopStillRanAfterModalLoop = false;

void CALLBACK RunQuitEatingModalLoop(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    PostMessageW(windowToCloseInModalLoop, WM_CLOSE, 0, 0);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
}

// Fires only when the loop did not end: the case then fails instead of waiting for ever.
void CALLBACK EndALoopThatGoesOn(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    loopStillRanAfterModalLoop = true;
    PostQuitMessage(0);
}

TEST(MessageLoop, EndsWhenAModalLoopTookTheQuitMessage) {
    windowToCloseInModalLoop = framework::CreateFromForm(SmallForm()).window;
    loopStillRanAfterModalLoop = false;
    SetTimer(nullptr, 0, 10, RunQuitEatingModalLoop);
    const UINT_PTR safety = SetTimer(nullptr, 0, 2000, EndALoopThatGoesOn);
    framework::RunMessageLoop();
    KillTimer(nullptr, safety);
    EXPECT_FALSE(loopStillRanAfterModalLoop);
    EXPECT_FALSE(IsWindow(windowToCloseInModalLoop));
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "a quit was left queued";
}

TEST(MessageLoop, NotEnteredWithoutAWindow) {
    ASSERT_EQ(framework::LiveWindowCount(), 0);
    framework::RunMessageLoop();  // returns at once instead of waiting for ever
}

std::optional<bool> RefuseClose() { return false; }
std::optional<bool> AllowClose() { return true; }

TEST(CanClose, OnlyAGivenFalseCancels) {
    framework::WindowForm form = SmallForm();
    form.onCanClose = RefuseClose;
    const framework::Component refused = framework::CreateFromForm(form);
    SendMessageW(refused.window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(refused.window));
    EXPECT_FALSE(SendMessageW(refused.window, WM_QUERYENDSESSION, 0, 0));
    DestroyWindow(refused.window);

    form.onCanClose = AllowClose;
    const framework::Component allowed = framework::CreateFromForm(form);
    EXPECT_TRUE(SendMessageW(allowed.window, WM_QUERYENDSESSION, 0, 0));
    SendMessageW(allowed.window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(allowed.window));

    form.onCanClose = nullptr;
    const framework::Component noVerdict = framework::CreateFromForm(form);
    SendMessageW(noVerdict.window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(noVerdict.window));
    DestroyAndDrainQuit(nullptr);
}

TEST(PendingMessages, HandlesAllAndLeavesQuitQueued) {
    const framework::Component window = framework::CreateFromForm(SmallForm());
    for (int i = 0; i < 5; ++i) PostMessageW(window.window, WM_NULL, 0, 0);
    PostQuitMessage(7);
    framework::HandlePendingMessages();
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
    DestroyAndDrainQuit(window.window);
}

QUORVEL_CHILD(FatalErrorChild) {
    framework::Initialise();
    framework::SetExitRoutine(AppendExitMark);
    framework::FatalError("Test failure: the frobnicator is missing.");
}

TEST(FatalError, ShowsTheTextRunsTheExitRoutineOnceAndEnds) {
    DeleteFileA(ScratchPath("exit-routine").c_str());
    const ChildResult child = RunChild("FatalErrorChild");
    EXPECT_FALSE(child.timedOut);
    EXPECT_EQ(child.exitCode, 1u);
    EXPECT_NE(child.messageBoxText.find(L"the frobnicator is missing"), std::wstring::npos);
    EXPECT_EQ(CountExitMarks(), 1);
    DeleteFileA(ScratchPath("exit-routine").c_str());
}

}  // namespace
