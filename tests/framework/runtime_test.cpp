// The message loop, the exit routine on every way out, and the fatal-error path.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/handles.h"
#include "framework/runtime.h"
#include "framework/window.h"
#include "support/child_process.h"
#include "support/failing_calls.h"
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

framework::PlayerMessage TestMessage() {
    framework::PlayerMessage message;
    message.chineseWhat = "测试";
    message.chineseAdvice = "请";
    message.englishWhat = "Test failure: the frobnicator is missing:";
    message.englishAdvice = "Fit a new one.";
    message.subject = L"C:\\\u6E38\u620F\\frobnicator";
    message.systemError = ERROR_SHARING_VIOLATION;
    return message;
}

TEST(PlayerMessage, ChineseFirstThenEnglishEachWithTheSubjectThenTheSystemsWords) {
    const std::wstring text = framework::PlayerMessageText(TestMessage(), false);
    const std::wstring subject = TestMessage().subject;
    const std::size_t chinese = text.find(L"\u6D4B\u8BD5");
    const std::size_t english = text.find(L"frobnicator is missing");
    ASSERT_NE(chinese, std::wstring::npos) << text;
    ASSERT_NE(english, std::wstring::npos) << text;
    EXPECT_LT(chinese, english);
    EXPECT_EQ(text.find(L"\u6D4B\u8BD5\r\n" + subject + L"\r\n\u8BF7"), chinese) << text;
    EXPECT_EQ(text.find(L"frobnicator is missing:\r\n" + subject + L"\r\nFit a new one."), english) << text;
    EXPECT_NE(text.find(L"(error 32)", english), std::wstring::npos) << text;
    EXPECT_EQ(text.find(L"cannot go on"), std::wstring::npos) << "a warning does not say the tool ends";
    const std::wstring fatal = framework::PlayerMessageText(TestMessage(), true);
    EXPECT_LT(fatal.find(L"\u65E0\u6CD5\u7EE7\u7EED"), fatal.find(L"Fit a new one.")) << fatal;  // "无法继续"
    EXPECT_GT(fatal.find(L"cannot go on"), fatal.find(L"Fit a new one.")) << fatal;
}

QUORVEL_CHILD(FatalErrorChild) {
    framework::Initialise();
    framework::SetExitRoutine(AppendExitMark);
    framework::FatalError(TestMessage());
}

// Memory that cannot be had, asked for at once and bit by bit until the address space is used up:
// both end through the fatal-error path, never in std::terminate.
QUORVEL_CHILD(HugeAllocationChild) {
    framework::Initialise();
    framework::SetExitRoutine(AppendExitMark);
    volatile std::size_t size = 0xF0000000;  // more than a 32-bit process can ever have at once
    static char* volatile kept;  // an allocation whose result is kept cannot be left out
    kept = new char[size];
    return kept ? 3 : 4;
}

QUORVEL_CHILD(ExhaustedMemoryChild) {
    framework::Initialise();
    framework::SetExitRoutine(AppendExitMark);
    std::vector<std::unique_ptr<char[]>> blocks;
    blocks.reserve(4096);
    for (std::size_t size = 64 << 20; blocks.size() < 4096;) blocks.emplace_back(new char[size]);
    return 3;
}

// Wine's heap checks warn of every allocation refused; in the children that run out of memory on
// purpose that warning is the case itself, so they run without that class of messages.
class HeapWarningsOff {
public:
    HeapWarningsOff() {
        char value[256] = {};
        had_ = GetEnvironmentVariableA("WINEDEBUG", value, sizeof value) != 0;
        old_ = value;
        SetEnvironmentVariableA("WINEDEBUG", (old_ + (old_.empty() ? "" : ",") + "warn-heap").c_str());
    }
    ~HeapWarningsOff() { SetEnvironmentVariableA("WINEDEBUG", had_ ? old_.c_str() : nullptr); }
    HeapWarningsOff(const HeapWarningsOff&) = delete;
    HeapWarningsOff& operator=(const HeapWarningsOff&) = delete;

private:
    bool had_ = false;
    std::string old_;
};

TEST(FatalError, ShowsTheMessageRunsTheExitRoutineOnceAndEnds) {
    const HeapWarningsOff quiet;
    const struct {
        const char* child;
        const wchar_t* saying;
    } cases[] = {
        {"FatalErrorChild", L"the frobnicator is missing"},
        {"HugeAllocationChild", L"ran out of memory"},
        {"ExhaustedMemoryChild", L"ran out of memory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.child);
        DeleteFileA(ScratchPath("exit-routine").c_str());
        const ChildResult child = RunChild(c.child);
        EXPECT_FALSE(child.timedOut);
        EXPECT_FALSE(child.crashDebuggerStarted);
        EXPECT_EQ(child.exitCode, 1u);
        EXPECT_EQ(child.messageBoxCount, 1);
        EXPECT_NE(child.messageBoxText.find(c.saying), std::wstring::npos) << child.messageBoxText;
        EXPECT_NE(child.messageBoxText.find(L"cannot go on"), std::wstring::npos) << child.messageBoxText;
        EXPECT_EQ(CountExitMarks(), 1);
    }
    DeleteFileA(ScratchPath("exit-routine").c_str());
}

BOOL CALLBACK FindOwnMessageBox(HWND window, LPARAM found) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    if (process != GetCurrentProcessId() || std::string(className) != "#32770" || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// Waits up to 10 s for a box of this process to be shown.
HWND AwaitOwnMessageBox() {
    for (int waited = 0; waited < 10000; waited += 20) {
        HWND found = nullptr;
        EnumWindows(FindOwnMessageBox, reinterpret_cast<LPARAM>(&found));
        if (found) return found;
        Sleep(20);
    }
    return nullptr;
}

QUORVEL_CHILD(WarningChild) {
    framework::Initialise();
    framework::SetExitRoutine(AppendExitMark);
    if (!framework::ShowPlayerMessage(TestMessage())) return 7;
    // The warning is shown on a thread of its own: the child lives on until it has been read (a box
    // read before it was seen here costs only the wait).
    AwaitOwnMessageBoxRead(10000);
    return 5;
}

TEST(PlayerMessage, AWarningIsShownWhileTheCallerGoesOn) {
    DeleteFileA(ScratchPath("exit-routine").c_str());
    const ChildResult child = RunChild("WarningChild");
    EXPECT_EQ(child.exitCode, 5u) << "7: no thread started";
    EXPECT_EQ(child.messageBoxCount, 1);
    EXPECT_EQ(child.messageBoxText.find(L"cannot go on"), std::wstring::npos) << child.messageBoxText;
    EXPECT_NE(child.messageBoxText.find(L"the frobnicator is missing"), std::wstring::npos) << child.messageBoxText;
    EXPECT_NE(child.messageBoxText.find(L"\u6D4B\u8BD5"), std::wstring::npos) << child.messageBoxText;
    EXPECT_EQ(CountExitMarks(), 0) << "the exit routine is the end's, not a warning's";
}

// Here nothing dismisses the box but the test: the caller, on any thread, is back while it is shown.
TEST(PlayerMessage, AWarningNeverHoldsUpTheCallersThread) {
    std::atomic<bool> returned{false};
    bool shown = false;
    std::thread caller([&returned, &shown] {
        shown = framework::ShowPlayerMessage(TestMessage());
        returned = true;
    });
    const HWND box = AwaitOwnMessageBox();
    ASSERT_NE(box, nullptr);
    for (int waited = 0; !returned && waited < 10000; waited += 20) Sleep(20);
    EXPECT_TRUE(returned) << "the caller waited for the player";
    EXPECT_TRUE(IsWindow(box));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    caller.join();
    EXPECT_TRUE(shown);
    for (int waited = 0; IsWindow(box) && waited < 10000; waited += 20) Sleep(20);
    EXPECT_FALSE(IsWindow(box));
}

QUORVEL_CHILD(WarningWithoutAThreadChild) {
    const FailingCalls calls;
    FailingCalls::FailCreateThread(1);
    return framework::ShowPlayerMessage(TestMessage()) ? 9 : 10;
}

// The caller must not wait, so without a thread to spare nothing is shown.
TEST(PlayerMessage, WithoutAThreadToSpareNothingIsShown) {
    const ChildResult refused = RunChild("WarningWithoutAThreadChild");
    EXPECT_EQ(refused.exitCode, 10u);
    EXPECT_EQ(refused.messageBoxCount, 0);
}

// The loop answers a signalled object on its own thread while it waits for messages.
HANDLE loopSignal = nullptr;
HWND windowToCloseOnSignal = nullptr;
DWORD signalHandlerThread = 0;
int signalHandlerRuns = 0;

void OnLoopSignal() {
    ResetEvent(loopSignal);
    signalHandlerThread = GetCurrentThreadId();
    ++signalHandlerRuns;
    PostMessageW(windowToCloseOnSignal, WM_CLOSE, 0, 0);
}

void NeverCalled() { ADD_FAILURE() << "the handler of an object not signalled ran"; }

// Two objects watched; the second one signalled.
TEST(MessageLoop, CallsTheWatchedObjectsHandlerOnItsThreadWhenSignalled) {
    framework::UniqueHandle signal(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    framework::UniqueHandle quiet(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    loopSignal = signal.get();
    windowToCloseOnSignal = framework::CreateFromForm(SmallForm()).window;
    signalHandlerRuns = 0;
    framework::WatchInMessageLoop({{quiet.get(), NeverCalled}, {signal.get(), OnLoopSignal}});
    std::thread setter([&] {
        Sleep(100);
        SetEvent(signal.get());
    });
    const UINT_PTR safety = SetTimer(nullptr, 0, 5000, EndALoopThatGoesOn);
    loopStillRanAfterModalLoop = false;
    framework::RunMessageLoop();
    KillTimer(nullptr, safety);
    setter.join();
    framework::WatchInMessageLoop({});
    EXPECT_FALSE(loopStillRanAfterModalLoop) << "the signal was never answered";
    EXPECT_EQ(signalHandlerRuns, 1);
    EXPECT_EQ(signalHandlerThread, GetCurrentThreadId());
    EXPECT_FALSE(IsWindow(windowToCloseOnSignal));
}

}  // namespace
