// One Quorvel per session: a second start brings the running tool's panel back and ends with 0, and
// two started at the same moment make one tool and no failure. Real processes of the real exe.
#include <gtest/gtest.h>

#include <windows.h>

#include <array>

#include "framework/handles.h"
#include "support/child_process.h"
#include "support/scratch_directory.h"
#include "tools/practice/practice_driver.h"

namespace {

constexpr char kTool[] = "Quorvel.exe";
constexpr char kToolClass[] = "QuorvelForm";
constexpr DWORD kStartTimeoutMs = 20000;
// MainWindow's docking margin: the pixels of a hidden panel that stay on the screen.
constexpr int kHideMargin = 30;

RECT WindowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// Waits, handling messages, until the condition holds; false when timeoutMs passes first.
template <typename Condition>
bool WaitFor(Condition condition, DWORD timeoutMs) {
    for (const ULONGLONG deadline = GetTickCount64() + timeoutMs; !condition();) {
        if (GetTickCount64() > deadline) return false;
        practice::Wait(20);
    }
    return true;
}

// A start of the tool watched to its end: whether it ever showed a window of its own.
struct LaterStart {
    ChildResult result;
    bool showedAWindow = false;
};

LaterStart StartAgain(const std::string& tool) {
    LaterStart start;
    ProgramStart program;
    program.commandLine = "\"" + tool + "\"";
    program.whileRunning = [&start](DWORD processId) {
        if (!practice::ProcessWindows(processId, kToolClass).empty()) start.showedAWindow = true;
    };
    program.timeoutMs = kStartTimeoutMs;
    start.result = RunProgram(program);
    return start;
}

void ExpectEndedQuietlyWithZero(const LaterStart& start) {
    EXPECT_FALSE(start.result.timedOut);
    EXPECT_EQ(start.result.exitCode, 0u);
    EXPECT_EQ(start.result.messageBoxCount, 0) << start.result.messageBoxText;
    EXPECT_FALSE(start.showedAWindow) << "a second tool came up";
}

// A plain window of the test's own, to have something else in front.
class OtherWindow {
public:
    OtherWindow() {
        window_ = CreateWindowExA(0, "STATIC", "another program", WS_POPUP | WS_VISIBLE, 900, 300, 200, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    }
    ~OtherWindow() { DestroyWindow(window_); }
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;
    HWND get() const { return window_; }

private:
    HWND window_;
};

}  // namespace

TEST(SingleInstance, ASecondStartBringsTheRunningPanelBackAndEndsWithZero) {
    const std::string tool = practice::ProgramDirectory() + kTool;
    practice::ChildProcess first = practice::ChildProcess::Start("\"" + tool + "\"");
    ASSERT_TRUE(first);
    const HWND panel = practice::WaitForProcessWindow(first.id(), kToolClass, "Quorvel", kStartTimeoutMs);
    ASSERT_TRUE(panel);
    SetCursorPos(800, 450);  // off the panel wherever it is: nothing slides it on its own

    // Another program in front: a second start brings the panel to the front.
    const OtherWindow other;
    ASSERT_TRUE(practice::BringToForeground(other.get()));
    ExpectEndedQuietlyWithZero(StartAgain(tool));
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == panel; }, 3000)) << "the panel did not come to the front";

    // Docked at the left edge and hidden, as the monitor leaves it: a second start puts it back out.
    const RECT shown = WindowRect(panel);
    const int width = shown.right - shown.left;
    ASSERT_TRUE(SetWindowPos(panel, nullptr, kHideMargin - width, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    practice::Wait(300);
    ASSERT_EQ(WindowRect(panel).left, kHideMargin - width) << "the panel did not stay hidden";
    ExpectEndedQuietlyWithZero(StartAgain(tool));
    EXPECT_TRUE(WaitFor([&] { return WindowRect(panel).left == 0; }, 3000)) << WindowRect(panel).left;
    practice::Wait(500);
    EXPECT_EQ(WindowRect(panel).left, 0) << "the panel hid again with the mouse elsewhere";

    EXPECT_TRUE(first.Running());
    PostMessageA(panel, WM_CLOSE, 0, 0);
    EXPECT_EQ(first.WaitForExit(10000), std::optional<DWORD>(0u));
}

// Started at the same moment from a folder with no skin library yet, as a double-click too many does:
// one tool comes up, the other start ends with 0, and neither fails on the library's write.
TEST(SingleInstance, TwoStartedTogetherMakeOneToolAndNoFailure) {
    constexpr int kRounds = 5;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const ScratchDirectory folder("instance");
        ASSERT_TRUE(folder.CopyFromBesideTest(kTool));
        std::string commandLine = std::string(1, '"').append(folder.Path(kTool)).append(1, '"');
        std::array<framework::UniqueHandle, 2> processes, threads;
        std::array<DWORD, 2> ids{};
        for (std::size_t i = 0; i < processes.size(); ++i) {
            STARTUPINFOA startup{};
            startup.cb = sizeof startup;
            PROCESS_INFORMATION info{};
            ASSERT_TRUE(CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                                       nullptr, &startup, &info));
            processes[i].reset(info.hProcess);
            threads[i].reset(info.hThread);
            ids[i] = info.dwProcessId;
        }
        for (const auto& thread : threads) ResumeThread(thread.get());

        HWND panel = nullptr;
        int messageBoxes = 0;
        WaitFor(
            [&] {
                for (DWORD id : ids) {
                    messageBoxes += static_cast<int>(practice::ProcessWindows(id, "#32770").size());
                    for (HWND window : practice::ProcessWindows(id, kToolClass))
                        if (IsWindowVisible(window)) panel = window;
                }
                return panel && WaitForSingleObject(processes[0].get(), 0) != WaitForSingleObject(processes[1].get(), 0);
            },
            kStartTimeoutMs);
        EXPECT_EQ(messageBoxes, 0);
        ASSERT_TRUE(panel) << "no tool came up";
        const int ended = WaitForSingleObject(processes[0].get(), 0) == WAIT_OBJECT_0 ? 0 : 1;
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(processes[ended].get(), &code);
        EXPECT_EQ(code, 0u) << "the start that ended";
        DWORD owner = 0;
        GetWindowThreadProcessId(panel, &owner);
        EXPECT_EQ(owner, ids[1 - ended]) << "the panel is the running tool's";

        PostMessageA(panel, WM_CLOSE, 0, 0);
        const bool closed = WaitForSingleObject(processes[1 - ended].get(), 10000) == WAIT_OBJECT_0;
        if (!closed) TerminateProcess(processes[1 - ended].get(), 1);
        GetExitCodeProcess(processes[1 - ended].get(), &code);
        EXPECT_EQ(code, 0u) << "the tool that ran";
    }
}
