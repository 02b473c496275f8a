// One Quorvel per session: a second start brings the running tool's panel back and ends with 0, and
// two started at the same moment make one tool and no failure; a start as administrator takes the
// place of a normal copy, a normal start beside one as administrator shows its panel, and a name that
// another program holds is said. Real processes of the real exe, and children of this binary whose
// calls answer as Windows answers a start as administrator.
#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>

#include <array>
#include <string>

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

// Wine keeps no integrity levels: every process answers the same one. A child that stands in for a
// start as administrator has its import of GetTokenInformation answer its own level one step (0x1000)
// above what Wine says, as Windows answers an elevated token beside a normal one.
class StartedAsAdministrator {
public:
    StartedAsAdministrator() : tokenInformation_("advapi32.dll", "GetTokenInformation", &HigherLevel) {}
    bool installed() const { return tokenInformation_.installed(); }

private:
    static BOOL WINAPI HigherLevel(HANDLE token, TOKEN_INFORMATION_CLASS kind, void* information, DWORD length,
                                   DWORD* needed) {
        const auto system = reinterpret_cast<decltype(&GetTokenInformation)>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("advapi32.dll"), "GetTokenInformation")));
        if (!system(token, kind, information, length, needed)) return FALSE;
        if (kind == TokenIntegrityLevel) {
            const PSID sid = static_cast<TOKEN_MANDATORY_LABEL*>(information)->Label.Sid;
            *GetSidSubAuthority(sid, *GetSidSubAuthorityCount(sid) - 1u) += 0x1000;
        }
        return TRUE;
    }
    ImportPatch tokenInformation_;
};

// The answers a normal start gets from the named objects of a copy started as administrator by a
// Quorvel whose objects carry the elevated token's default security: access denied for everything.
class BesideAHigherCopyThatGrantsNothing {
public:
    BesideAHigherCopyThatGrantsNothing()
        : createEvent_("kernel32.dll", "CreateEventW", &DeniedCreateEvent),
          createMutex_("kernel32.dll", "CreateMutexW", &DeniedCreateMutex) {}
    bool installed() const { return createEvent_.installed() && createMutex_.installed(); }

private:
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
    ImportPatch createEvent_, createMutex_;
};

// Made by the copy as administrator once it runs, and by the test once the later start has ended;
// named after the copy's process id.
std::wstring RunningAsAdministratorName(DWORD processId) {
    return L"Local\\QuorvelTest.RunningAsAdministrator." + std::to_wstring(processId);
}
std::wstring LaterStartEndedName(DWORD processId) {
    return L"Local\\QuorvelTest.LaterStartEnded." + std::to_wstring(processId);
}
constexpr wchar_t kShowRequestName[] = L"Local\\Quorvel.ShowPanel";
constexpr wchar_t kEndRequestName[] = L"Local\\Quorvel.EndForHigherRights";

// 1: the start runs (BecomeSingleInstance true); 0: it ended.
QUORVEL_CHILD(StartAsAdministrator) {
    const StartedAsAdministrator higher;
    if (!higher.installed()) return 3;
    return BecomeSingleInstance() ? 1 : 0;
}

// A copy running as administrator, with no panel: it says it runs, then waits for a request. 0: asked to
// show its panel; 2: asked to end; 4: it did not become the instance; 5: asked nothing.
QUORVEL_CHILD(RunAsAdministrator) {
    const StartedAsAdministrator higher;
    if (!higher.installed()) return 3;
    if (!BecomeSingleInstance()) return 4;
    constexpr DWORD kTaking = SYNCHRONIZE | EVENT_MODIFY_STATE;
    const framework::UniqueHandle show(OpenEventW(kTaking, FALSE, kShowRequestName));
    const framework::UniqueHandle end(OpenEventW(kTaking, FALSE, kEndRequestName));
    const framework::UniqueHandle running(
        CreateEventW(nullptr, TRUE, TRUE, RunningAsAdministratorName(GetCurrentProcessId()).c_str()));
    const HANDLE requests[] = {show.get(), end.get()};
    const DWORD woken = WaitForMultipleObjects(2, requests, FALSE, kStartTimeoutMs);
    if (woken >= WAIT_OBJECT_0 + 2) return 5;
    // Taken, as the loop's handler takes it: the start sees that it was. The copy runs on until that
    // start has ended, as a running copy does.
    ResetEvent(requests[woken - WAIT_OBJECT_0]);
    const std::wstring ended = LaterStartEndedName(GetCurrentProcessId());
    WaitFor([&] { return static_cast<bool>(framework::UniqueHandle(OpenEventW(SYNCHRONIZE, FALSE, ended.c_str()))); },
            kStartTimeoutMs);
    return woken == WAIT_OBJECT_0 ? 0 : 2;
}

// Whether an object's security gives this process's user full access and carries a medium label with
// no-write-up: 0 when so; 6: it cannot be read; 7: no such access; 8: no such label.
int CheckSecurity(HANDLE object) {
    PSID user = nullptr;
    PACL dacl = nullptr, sacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(object, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION | LABEL_SECURITY_INFORMATION, nullptr,
                        nullptr, &dacl, &sacl, &descriptor) != ERROR_SUCCESS)
        return 6;
    const framework::LocalMemory<PSECURITY_DESCRIPTOR> owned(descriptor);
    HANDLE opened = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened);
    const framework::UniqueHandle token(opened);
    alignas(TOKEN_USER) BYTE tokenUser[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE] = {};
    DWORD size = 0;
    if (!GetTokenInformation(token.get(), TokenUser, tokenUser, sizeof tokenUser, &size)) return 6;
    user = reinterpret_cast<TOKEN_USER*>(tokenUser)->User.Sid;
    bool fullAccess = false, mediumLabel = false;
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(dacl, i, &ace) || static_cast<ACE_HEADER*>(ace)->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
        const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        const ACCESS_MASK all = STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE;
        if (EqualSid(const_cast<DWORD*>(&allowed->SidStart), user) &&
            (allowed->Mask == GENERIC_ALL || (allowed->Mask & all) == all))
            fullAccess = true;
    }
    for (DWORD i = 0; sacl && i < sacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(sacl, i, &ace) || static_cast<ACE_HEADER*>(ace)->AceType != SYSTEM_MANDATORY_LABEL_ACE_TYPE) continue;
        const auto* label = static_cast<SYSTEM_MANDATORY_LABEL_ACE*>(ace);
        const PSID sid = const_cast<DWORD*>(&label->SidStart);
        if (label->Mask == SYSTEM_MANDATORY_LABEL_NO_WRITE_UP &&
            *GetSidSubAuthority(sid, *GetSidSubAuthorityCount(sid) - 1u) == SECURITY_MANDATORY_MEDIUM_RID)
            mediumLabel = true;
    }
    return !fullAccess ? 7 : !mediumLabel ? 8 : 0;
}

// The tool's objects, made by a start with no copy running: each one's security checked, the first
// that fails told by its exit code (10 for each object before it).
QUORVEL_CHILD(ObjectsSecurity) {
    if (!BecomeSingleInstance()) return 4;
    const framework::UniqueHandle objects[] = {
        framework::UniqueHandle(OpenMutexW(READ_CONTROL, FALSE, kInstanceName)),
        framework::UniqueHandle(OpenEventW(READ_CONTROL, FALSE, kShowRequestName)),
        framework::UniqueHandle(OpenEventW(READ_CONTROL, FALSE, kEndRequestName)),
        framework::UniqueHandle(OpenFileMappingW(READ_CONTROL, FALSE, L"Local\\Quorvel.HolderLevel")),
    };
    for (int i = 0; i < 4; ++i) {
        const int failure = objects[i] ? CheckSecurity(objects[i].get()) : 9;
        if (failure != 0) return 10 * i + failure;
    }
    return 0;
}

QUORVEL_CHILD(StartBesideAHigherCopyThatGrantsNothing) {
    const BesideAHigherCopyThatGrantsNothing higher;
    if (!higher.installed()) return 3;
    return BecomeSingleInstance() ? 1 : 0;
}

}  // namespace

// The objects give the player's own user every right and keep only lower levels from changing them,
// so that a normal start may ask a copy started as administrator, as Windows then checks.
TEST(SingleInstance, TheObjectsGiveTheUserFullAccessAndAMediumLabel) {
    const ChildResult child = RunChild("ObjectsSecurity", kStartTimeoutMs);
    EXPECT_EQ(child.exitCode, 0u) << "object " << child.exitCode / 10 << " (mutex, show, end, level): "
                                  << "6 unreadable, 7 no full access for the user, 8 no medium label, 9 missing";
}

// Started normally, then as administrator: the normal copy ends as by its X (exit 0, a W held by a
// pick released) and the start as administrator runs.
TEST(SingleInstance, AStartAsAdministratorBesideANormalCopyEndsItAndRunsInItsPlace) {
    const std::string tool = practice::ProgramDirectory() + kTool;
    RunningTool first = StartFirst(tool);
    ASSERT_TRUE(first.panel);
    const ChildResult start = RunChild("StartAsAdministrator", kStartTimeoutMs);
    EXPECT_EQ(start.exitCode, 1u) << "0: it ended instead; 3: no stand-in";
    EXPECT_EQ(start.messageBoxCount, 0) << start.messageBoxText;
    EXPECT_EQ(first.process.WaitForExit(kStartTimeoutMs), std::optional<DWORD>(0u)) << "the normal copy did not end";
}

// Started as administrator, then normally: the copy as administrator is asked to show its panel, not
// to end, and the normal start ends with 0 and no window; a second start as administrator does the
// same (the same level).
TEST(SingleInstance, BesideACopyWithHigherRightsANormalStartShowsItsPanelAndEnds) {
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "a second start as administrator" : "a normal start");
        char self[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        practice::ChildProcess higher =
            practice::ChildProcess::Start(std::string("\"") + self + "\" --child RunAsAdministrator");
        ASSERT_TRUE(higher);
        ASSERT_TRUE(WaitFor(
            [&] {
                const std::wstring name = RunningAsAdministratorName(higher.id());
                return static_cast<bool>(framework::UniqueHandle(OpenEventW(SYNCHRONIZE, FALSE, name.c_str())));
            },
            kStartTimeoutMs))
            << "the copy as administrator never ran: " << higher.WaitForExit(0).value_or(STILL_ACTIVE);
        if (again) {
            const ChildResult start = RunChild("StartAsAdministrator", kStartTimeoutMs);
            EXPECT_EQ(start.exitCode, 0u) << "1: it ran as a second tool";
            EXPECT_EQ(start.messageBoxCount, 0) << start.messageBoxText;
        } else {
            ExpectEndedQuietlyWithZero(StartAgain(practice::ProgramDirectory() + kTool));
        }
        const framework::UniqueHandle ended(CreateEventW(nullptr, TRUE, TRUE, LaterStartEndedName(higher.id()).c_str()));
        EXPECT_EQ(higher.WaitForExit(kStartTimeoutMs), std::optional<DWORD>(0u))
            << "2: asked to end; 5: asked nothing";
    }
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
