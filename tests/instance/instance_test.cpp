// One Quorvel per session: a second start brings the running tool's panel back and ends with 0, and
// two started at the same moment make one tool and no failure; beside a copy with higher rights a
// start asks with what it is granted, and a name that another program holds is said. Real processes
// of the real exe, and children of this binary whose calls answer as beside an elevated copy.
#include <gtest/gtest.h>

#include <windows.h>

#include <array>

#include "app/single_instance.h"
#include "framework/handles.h"
#include "framework/runtime.h"
#include "framework/window.h"
#include "support/child_process.h"
#include "support/import_patch.h"
#include "support/scratch_directory.h"
#include "tools/practice/practice_driver.h"

namespace {

constexpr char kTool[] = "Quorvel.exe";
constexpr char kToolClass[] = "QuorvelForm";
constexpr DWORD kStartTimeoutMs = 20000;
// MainWindow's docking margin: the pixels of a hidden panel that stay on the screen.
constexpr int kHideMargin = 30;
constexpr wchar_t kInstanceName[] = L"Local\\Quorvel.Instance";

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

// Started beside a panel that stands in front of another program, as a player sees it.
struct RunningTool {
    practice::ChildProcess process;
    HWND panel = nullptr;
};

RunningTool StartFirst(const std::string& tool) {
    RunningTool running{practice::ChildProcess::Start("\"" + tool + "\""), nullptr};
    if (running.process) running.panel = practice::WaitForProcessWindow(running.process.id(), kToolClass, "Quorvel", kStartTimeoutMs);
    SetCursorPos(800, 450);  // off the panel wherever it is: nothing slides it on its own
    return running;
}

void Close(RunningTool& running) {
    EXPECT_TRUE(running.process.Running());
    PostMessageA(running.panel, WM_CLOSE, 0, 0);
    EXPECT_EQ(running.process.WaitForExit(10000), std::optional<DWORD>(0u));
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
    RunningTool first = StartFirst(tool);
    ASSERT_TRUE(first.panel);
    const HWND panel = first.panel;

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
    Close(first);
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
        // Whichever still runs when the round ends, by a failed assertion too, is ended with it.
        const struct EndsStillRunning {
            const std::array<framework::UniqueHandle, 2>& processes;
            ~EndsStillRunning() {
                for (const auto& process : processes) {
                    if (WaitForSingleObject(process.get(), 0) != WAIT_TIMEOUT) continue;
                    TerminateProcess(process.get(), 1);
                    WaitForSingleObject(process.get(), 5000);
                }
            }
        } endsStillRunning{processes};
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
        WaitForSingleObject(processes[1 - ended].get(), 10000);
        GetExitCodeProcess(processes[1 - ended].get(), &code);
        EXPECT_EQ(code, 0u) << "the tool that ran";
    }
}

namespace {

// The answers a normal start gets from the named objects of a copy started as administrator: access
// denied for anything but what the copy's objects grant (setting the request, or not even that).
// Wine keeps no integrity levels, so this child's imports are pointed at stand-ins that answer so.
class BesideAHigherCopy {
public:
    explicit BesideAHigherCopy(bool grantsSetting)
        : createEvent_("kernel32.dll", "CreateEventW", &DeniedCreateEvent),
          createMutex_("kernel32.dll", "CreateMutexW", &DeniedCreateMutex),
          openEvent_("kernel32.dll", "OpenEventW", &GrantedOpenEvent) {
        grantsSetting_ = grantsSetting;
    }
    // OpenEventW has a slot only in code that calls it.
    bool installed() const { return createEvent_.installed() && createMutex_.installed(); }

private:
    // Past the patched slots: the system's own function.
    template <typename Call>
    static Call System(const char* function) {
        return reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), function)));
    }
    static bool Quorvels(const wchar_t* name) { return name && std::wstring(name).rfind(L"Local\\Quorvel.", 0) == 0; }
    static HANDLE WINAPI DeniedCreateEvent(LPSECURITY_ATTRIBUTES security, BOOL manual, BOOL set, LPCWSTR name) {
        if (!Quorvels(name)) return System<decltype(&CreateEventW)>("CreateEventW")(security, manual, set, name);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    static HANDLE WINAPI DeniedCreateMutex(LPSECURITY_ATTRIBUTES security, BOOL owned, LPCWSTR name) {
        if (!Quorvels(name)) return System<decltype(&CreateMutexW)>("CreateMutexW")(security, owned, name);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // The system's own call for what is granted, which reaches the running copy's real event.
    static HANDLE WINAPI GrantedOpenEvent(DWORD access, BOOL inherit, LPCWSTR name) {
        if (!Quorvels(name) || (grantsSetting_ && access == EVENT_MODIFY_STATE))
            return System<decltype(&OpenEventW)>("OpenEventW")(access, inherit, name);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    static inline bool grantsSetting_ = false;
    ImportPatch createEvent_, createMutex_, openEvent_;
};

// 0: the start ended (BecomeSingleInstance false); 1: it would have run as a second tool.
QUORVEL_CHILD(StartBesideAHigherCopy) {
    const BesideAHigherCopy higher(true);
    if (!higher.installed()) return 3;
    return BecomeSingleInstance() ? 1 : 0;
}

QUORVEL_CHILD(StartBesideAHigherCopyThatGrantsNothing) {
    const BesideAHigherCopy higher(false);
    if (!higher.installed()) return 3;
    return BecomeSingleInstance() ? 1 : 0;
}

}  // namespace

TEST(SingleInstance, BesideACopyWithHigherRightsAStartAsksWithWhatItIsGrantedAndEnds) {
    const std::string tool = practice::ProgramDirectory() + kTool;
    RunningTool first = StartFirst(tool);
    ASSERT_TRUE(first.panel);
    const OtherWindow other;
    ASSERT_TRUE(practice::BringToForeground(other.get()));

    const ChildResult start = RunChild("StartBesideAHigherCopy", kStartTimeoutMs);
    EXPECT_EQ(start.exitCode, 0u) << "1: it ran as a second tool";
    EXPECT_EQ(start.messageBoxCount, 0) << start.messageBoxText;
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == first.panel; }, 3000))
        << "the running copy was not asked to show its panel";
    Close(first);
}

TEST(SingleInstance, BesideACopyWithHigherRightsThatGrantsNothingTheStartSaysItRunsAndEndsWithZero) {
    const ChildResult start = RunChild("StartBesideAHigherCopyThatGrantsNothing", kStartTimeoutMs);
    EXPECT_FALSE(start.timedOut);
    EXPECT_EQ(start.exitCode, 0u) << "1: it ran as a second tool";
    ASSERT_EQ(start.messageBoxCount, 1);
    EXPECT_NE(start.messageBoxText.find(L"Quorvel already runs (as administrator)"), std::wstring::npos)
        << start.messageBoxText;
    EXPECT_NE(start.messageBoxText.find(L"\u7BA1\u7406\u5458"), std::wstring::npos) << start.messageBoxText;  // "管理员"
}

// Quorvel's name held by another program: an object of another kind, or a mutex that its holder keeps
// while no copy takes the request. Told, unless a Quorvel panel is there to take it late.
TEST(SingleInstance, ANameThatAnotherProgramHoldsIsSaidUnlessAPanelOfQuorvelIsThere) {
    const std::string tool = practice::ProgramDirectory() + kTool;
    const auto expectToldAndEnded = [](const LaterStart& start) {
        EXPECT_FALSE(start.result.timedOut);
        EXPECT_EQ(start.result.exitCode, 1u);
        ASSERT_EQ(start.result.messageBoxCount, 1);
        EXPECT_NE(start.result.messageBoxText.find(L"Another program holds Quorvel's name"), std::wstring::npos)
            << start.result.messageBoxText;
        EXPECT_NE(start.result.messageBoxText.find(kInstanceName), std::wstring::npos) << start.result.messageBoxText;
        EXPECT_FALSE(start.showedAWindow) << "a tool came up";
    };
    {
        SCOPED_TRACE("a semaphore of that name");
        const framework::UniqueHandle semaphore(CreateSemaphoreW(nullptr, 0, 1, kInstanceName));
        ASSERT_TRUE(semaphore);
        expectToldAndEnded(StartAgain(tool));
    }
    const framework::UniqueHandle mutex(CreateMutexW(nullptr, TRUE, kInstanceName));
    ASSERT_TRUE(mutex);
    {
        SCOPED_TRACE("a mutex held, and no panel");
        expectToldAndEnded(StartAgain(tool));
    }
    {
        SCOPED_TRACE("a mutex held beside a panel that is busy");
        framework::Initialise();
        framework::WindowForm form;
        form.title = "Quorvel";
        form.width = 200;
        form.height = 100;
        form.visible = false;
        const framework::Component panel = framework::CreateFromForm(form);
        ExpectEndedQuietlyWithZero(StartAgain(tool));
        DestroyWindow(panel.window);
    }
    ReleaseMutex(mutex.get());
}

// A copy still starting on a busy machine holds the name and the request, and has no panel yet to take
// it: a start beside it is not told that another program holds the name, and ends with 0 leaving the
// request set for the copy's loop. This test process stands in for that copy, which never gets as far.
TEST(SingleInstance, BesideACopyThatIsStillStartingAStartEndsWithZeroAndLeavesTheRequest) {
    const framework::UniqueHandle request(CreateEventW(nullptr, TRUE, FALSE, L"Local\\Quorvel.ShowPanel"));
    const framework::UniqueHandle mutex(CreateMutexW(nullptr, TRUE, kInstanceName));
    ASSERT_TRUE(request && mutex);
    ExpectEndedQuietlyWithZero(StartAgain(practice::ProgramDirectory() + kTool));
    EXPECT_EQ(WaitForSingleObject(request.get(), 0), static_cast<DWORD>(WAIT_OBJECT_0)) << "the request was lost";
    ReleaseMutex(mutex.get());
}
