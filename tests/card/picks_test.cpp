// The three picks with MainWindow's timers on a form of their own: starts run on threads of their
// own as the hotkey poll runs them, ticks on this thread, W goes to the focused key recorder.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "card/card_pick.h"
#include "card/game_client.h"
#include "framework/runtime.h"
#include "framework/window.h"
#include "framework/window_internal.h"
#include "settings/settings.h"
#include "support/import_patch.h"
#include "util/hotkeys.h"
#include "util/window_helpers.h"

namespace {

using desktop::HandleMessagesFor;
using Clock = std::chrono::steady_clock;
using WatchTimer = framework::Component MainWindowComponents::*;

constexpr WPARAM kW = 0x57;

struct Tick {
    int control;
    Clock::time_point at;
};
std::vector<Tick> ticks;
HWND timersWindow = nullptr;

// Sees every timer message this thread takes for the timers' window, before it is handled.
LRESULT CALLBACK RecordTick(int code, WPARAM removal, LPARAM lParam) {
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && removal == PM_REMOVE && msg->message == WM_TIMER && msg->hwnd == timersWindow)
        ticks.push_back({static_cast<int>(msg->wParam) - framework::kControlIdBase, Clock::now()});
    return CallNextHookEx(nullptr, code, removal, lParam);
}

framework::ControlForm Timer(const char* name, framework::TickHandler onTick) {
    framework::ControlForm timer;
    timer.name = name;
    timer.kind = framework::ControlKind::Timer;
    timer.onTick = onTick;
    return timer;
}

// MainWindow's four timers with their real tick handlers, on a hidden form of their own.
class PickTimers {
public:
    PickTimers() {
        framework::WindowForm form;
        form.title = "pick timers";
        form.width = 120;
        form.height = 60;
        form.visible = false;
        form.controls = {Timer("时钟5", SampleCardColor), Timer("时钟2", OnYellowWatchTick),
                         Timer("时钟4", OnRedWatchTick), Timer("时钟3", OnBlueWatchTick)};
        const framework::Component window = framework::CreateFromForm(form);
        MainWindow.self = window;
        MainWindow.时钟5 = framework::ControlOf(window, 1);
        MainWindow.时钟2 = framework::ControlOf(window, 2);
        MainWindow.时钟4 = framework::ControlOf(window, 3);
        MainWindow.时钟3 = framework::ControlOf(window, 4);
        UseWatchTimers({MainWindow.时钟2, MainWindow.时钟4, MainWindow.时钟3});
        timersWindow = window.window;
        ticks.clear();
        hook_ = SetWindowsHookExW(WH_GETMESSAGE, RecordTick, nullptr, GetCurrentThreadId());
    }
    ~PickTimers() {
        UnhookWindowsHookEx(hook_);
        Destroy();
    }
    void Destroy() {
        if (!IsWindow(timersWindow)) return;
        DestroyWindow(timersWindow);
        desktop::DropQuitMessage();
    }

private:
    HHOOK hook_;
};

int ControlOf(WatchTimer timer) { return (MainWindow.*timer).control; }

int TickCount(WatchTimer timer) {
    int n = 0;
    for (const Tick& t : ticks) n += t.control == ControlOf(timer);
    return n;
}

std::vector<Clock::time_point> TickTimes(WatchTimer timer) {
    std::vector<Clock::time_point> times;
    for (const Tick& t : ticks)
        if (t.control == ControlOf(timer)) times.push_back(t.at);
    return times;
}

int Period(WatchTimer timer) { return framework::GetTimerPeriod(MainWindow.*timer); }

void SetSignature(std::optional<std::string_view> signature) {
    if (signature)
        currentSignature = framework::Text(*signature);
    else
        currentSignature.reset();
}

// Runs a start as the hotkey poll does, on a thread of its own, handling messages until it ends.
HANDLE BeginStart(LPTHREAD_START_ROUTINE start) {
    HANDLE thread = nullptr;
    StartThread(start, 1000001, &thread);
    return thread;
}
DWORD FinishStart(HANDLE thread) {
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, 5000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
        HandleMessagesFor(0);
    DWORD code = 99;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    HandleMessagesFor(0);  // the period write it posted
    return code;
}
void RunStart(LPTHREAD_START_ROUTINE start) { FinishStart(BeginStart(start)); }

class PickTest : public testing::Test {
protected:
    void SetUp() override { ReleaseSamplerTexts(); }
    void TearDown() override { ReleaseSamplerTexts(); }
    desktop::KeyRecorder& recorder = desktop::FreshKeyRecorder();
    PickTimers timers;
};

struct PickCase {
    const char* name;
    LPTHREAD_START_ROUTINE start;
    WatchTimer timer;
    std::vector<std::optional<std::string_view>> waiting;  // signatures it watches on through
    std::optional<std::string_view> locking;
};

TEST_F(PickTest, AnArmedWatchWaitsForItsCardThenPressesWAndStops) {
    const WatchTimer watches[] = {&MainWindowComponents::时钟2, &MainWindowComponents::时钟4,
                                  &MainWindowComponents::时钟3};
    const PickCase cases[] = {
        {"yellow", StartYellowPick, &MainWindowComponents::时钟2, {RedSignature, std::nullopt, "000"}, YellowSignature},
        {"red", StartRedPick, &MainWindowComponents::时钟4, {YellowSignature, std::nullopt}, RedSignature},
        {"blue", StartBluePick, &MainWindowComponents::时钟3, {YellowSignature, RedSignature}, std::nullopt},
        {"blue on a screen pixel", StartBluePick, &MainWindowComponents::时钟3, {}, "123456"},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.events().clear();
        ticks.clear();
        SetSignature(c.waiting.empty() ? c.locking : c.waiting.front());
        RunStart(c.start);
        EXPECT_EQ(recorder.CountDowns(kW), 1);
        for (WatchTimer watch : watches) EXPECT_EQ(Period(watch), watch == c.timer ? 100 : 0);

        for (const auto& signature : c.waiting) {
            SetSignature(signature);
            HandleMessagesFor(350);
            EXPECT_EQ(recorder.CountDowns(kW), 1);
            EXPECT_EQ(Period(c.timer), 100);
        }
        // Each tick also trims the working set; Wine accepts the trim and changes nothing one can read
        // back, so the ticks going on are what shows it.
        EXPECT_GE(TickCount(c.timer), 2 * static_cast<int>(c.waiting.size()));

        SetSignature(c.locking);
        HandleMessagesFor(300);
        const auto w = recorder.EventsOf(kW);
        ASSERT_EQ(w.size(), 4u);
        EXPECT_EQ(w[2].message, static_cast<UINT>(WM_KEYDOWN));
        EXPECT_EQ(w[3].message, static_cast<UINT>(WM_KEYUP));
        EXPECT_GE(w[3].time - w[2].time + 10, 50u);
        EXPECT_EQ(Period(c.timer), 0);
        const int stoppedAt = TickCount(c.timer);
        HandleMessagesFor(250);
        EXPECT_EQ(TickCount(c.timer), stoppedAt);
    }
}

// The latest key is the player's intent: a new pick disarms the others, so a watch armed earlier
// (a 2 pressed in a chat box) cannot lock its card in the cycle that the new W starts.
TEST_F(PickTest, ANewPickDisarmsTheOtherWatches) {
    const WatchTimer yellow = &MainWindowComponents::时钟2, red = &MainWindowComponents::时钟4,
                     blue = &MainWindowComponents::时钟3;
    SetSignature("000");
    RunStart(StartRedPick);
    RunStart(StartYellowPick);
    EXPECT_EQ(Period(red), 0);
    EXPECT_EQ(Period(yellow), 100);
    SetSignature(RedSignature);
    HandleMessagesFor(300);
    EXPECT_EQ(recorder.CountDowns(kW), 2) << "the disarmed red watch locked red";
    SetSignature(YellowSignature);
    HandleMessagesFor(300);
    EXPECT_EQ(Period(yellow), 0);
    EXPECT_EQ(recorder.CountDowns(kW), 3);

    RunStart(StartBluePick);  // waits while yellow shows
    EXPECT_EQ(Period(blue), 100);
    RunStart(StartRedPick);
    EXPECT_EQ(Period(blue), 0);
    EXPECT_EQ(Period(red), 100);
    EXPECT_EQ(recorder.CountDowns(kW), 5) << "one W per press";
}

TEST_F(PickTest, AWatchThatDoesNotLockWithinItsTimeoutStopsWithoutAPress) {
    struct Case {
        const char* name;
        std::int32_t timeoutSeconds;
        LPTHREAD_START_ROUTINE start;
        WatchTimer timer;
        std::string_view showing;  // never its card
        bool armedAfter;
    };
    const Case cases[] = {
        {"yellow after 1 s", 1, StartYellowPick, &MainWindowComponents::时钟2, "000", false},
        {"red after 1 s", 1, StartRedPick, &MainWindowComponents::时钟4, "000", false},
        {"blue while yellow shows", 1, StartBluePick, &MainWindowComponents::时钟3, YellowSignature, false},
        {"never", 0, StartRedPick, &MainWindowComponents::时钟4, "000", true},
        {"the default 10 s", 10, StartYellowPick, &MainWindowComponents::时钟2, "000", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardSettings settings;
        settings.watchTimeoutSeconds = c.timeoutSeconds;
        UseSettings(settings);
        recorder.events().clear();
        SetSignature(c.showing);
        RunStart(c.start);
        HandleMessagesFor(700);
        EXPECT_EQ(Period(c.timer), 100) << "stopped well before its time";
        HandleMessagesFor(700);
        EXPECT_EQ(Period(c.timer), c.armedAfter ? 100 : 0);
        EXPECT_EQ(recorder.CountDowns(kW), 1);
        framework::SetTimerPeriod(MainWindow.*c.timer, 0);
    }
    UseSettings(CardSettings{});
}

// A repeated press re-arms: its timeout runs from the latest start.
TEST_F(PickTest, ARepeatedPressStartsTheTimeoutAgain) {
    CardSettings settings;
    settings.watchTimeoutSeconds = 1;
    UseSettings(settings);
    SetSignature("000");
    RunStart(StartYellowPick);
    HandleMessagesFor(700);
    RunStart(StartYellowPick);
    HandleMessagesFor(600);
    EXPECT_EQ(Period(&MainWindowComponents::时钟2), 100);
    HandleMessagesFor(700);
    EXPECT_EQ(Period(&MainWindowComponents::时钟2), 0);
    UseSettings(CardSettings{});
}

// A second start while armed presses W again and writes the same period, which keeps the phase: the
// write lands about 65 ms after a tick, so a restarted timer would leave a gap of about 165 ms.
TEST_F(PickTest, ASecondStartKeepsTheTimersPhase) {
    const WatchTimer yellow = &MainWindowComponents::时钟2;
    SetSignature("000");
    RunStart(StartYellowPick);
    while (TickCount(yellow) < 2) HandleMessagesFor(5);
    const int seen = TickCount(yellow);
    while (TickCount(yellow) == seen) HandleMessagesFor(2);
    HandleMessagesFor(60);
    const DWORD code = FinishStart(BeginStart(StartYellowPick));
    EXPECT_EQ(code, 0u);
    HandleMessagesFor(400);

    EXPECT_EQ(recorder.CountDowns(kW), 2);
    EXPECT_EQ(Period(yellow), 100);
    const auto times = TickTimes(yellow);
    ASSERT_GE(times.size(), 6u);
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_LT(times[i] - times[i - 1], std::chrono::milliseconds(135)) << "gap before tick " << i;
}

TEST_F(PickTest, AStartThatOutlivesTheWindowWritesNothing) {
    const HANDLE racing = BeginStart(StartRedPick);  // still pressing W when the window goes
    timers.Destroy();
    EXPECT_EQ(FinishStart(racing), 0u);
    EXPECT_EQ(FinishStart(BeginStart(StartYellowPick)), 0u);  // gone before it starts
    EXPECT_EQ(framework::LiveWindowCount(), 0);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));

    PickTimers next;
    EXPECT_EQ(Period(&MainWindowComponents::时钟2), 0);
    EXPECT_EQ(Period(&MainWindowComponents::时钟4), 0);
}

// The whole road: the hotkeys of the created handler, the sampler at 70 ms, keys typed by "the player".
TEST_F(PickTest, FromKeyToLockWithTheSamplerRunning) {
    ReleaseHotkeyRegistry();
    CreateHotkeyRegistry();
    ASSERT_EQ(AddHotkey(StartYellowPick, 0x31), 1000001);
    ASSERT_EQ(AddHotkey(StartRedPick, 0x32), 1000002);
    ASSERT_EQ(AddHotkey(StartBluePick, 0x33), 1000003);
    desktop::ShowCard(desktop::kAroundTheCard);
    framework::SetTimerPeriod(MainWindow.时钟5, 70);

    desktop::Tap(0x31);
    HandleMessagesFor(300);
    EXPECT_EQ(currentSignature, "2090160");
    EXPECT_EQ(recorder.CountDowns(kW), 1);
    EXPECT_EQ(Period(&MainWindowComponents::时钟2), 100);

    desktop::ShowCard(desktop::kCardYellow);
    HandleMessagesFor(400);
    EXPECT_EQ(*currentSignature, YellowSignature);
    EXPECT_EQ(recorder.CountDowns(kW), 2);
    EXPECT_EQ(Period(&MainWindowComponents::时钟2), 0);

    // Blue watches on while the yellow card shows, and locks on the next other card.
    desktop::Tap(0x33);
    HandleMessagesFor(400);
    EXPECT_EQ(recorder.CountDowns(kW), 3);
    EXPECT_EQ(Period(&MainWindowComponents::时钟3), 100);
    desktop::ShowCard(RGB(40, 60, 255));
    HandleMessagesFor(400);
    EXPECT_EQ(recorder.CountDowns(kW), 4);
    EXPECT_EQ(Period(&MainWindowComponents::时钟3), 0);
    EXPECT_EQ(Period(&MainWindowComponents::时钟5), 70);
    ReleaseHotkeyRegistry();
}

// The screen reads of this process, counted on their way to the system.
class CountedReads {
public:
    CountedReads() : patch_("gdi32.dll", "GetPixel", &Counted) { count = 0; }
    bool installed() const { return patch_.installed(); }
    static inline std::atomic<int> count{0};

private:
    static COLORREF WINAPI Counted(HDC dc, int x, int y) {
        ++count;
        return realGetPixel(dc, x, y);
    }
    using GetPixelCall = COLORREF(WINAPI*)(HDC, int, int);
    static inline const GetPixelCall realGetPixel = reinterpret_cast<GetPixelCall>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("gdi32.dll"), "GetPixel")));
    ImportPatch patch_;
};

// The sampler ticks at 70 ms all along; the screen is read from a pick's arming, whose first watch
// tick finds a sample taken since, to its lock, after which no cycle is followed.
TEST_F(PickTest, TheScreenIsReadFromAPicksArmingToItsEnd) {
    CountedReads reads;
    ASSERT_TRUE(reads.installed());
    desktop::ShowCard(desktop::kAroundTheCard);
    for (int wait = 0; wait < 70 && CycleFollowedNow(); ++wait) HandleMessagesFor(100);  // an earlier test's
    ASSERT_FALSE(CycleFollowedNow());
    framework::SetTimerPeriod(MainWindow.时钟5, 70);
    CountedReads::count = 0;  // showing the card reads it back
    HandleMessagesFor(300);
    EXPECT_EQ(CountedReads::count, 0) << "no reader";
    EXPECT_FALSE(currentSignature);

    const HANDLE start = BeginStart(StartBluePick);
    for (int wait = 0; wait < 500 && Period(&MainWindowComponents::时钟3) == 0; ++wait) HandleMessagesFor(1);
    const int ticksAtArming = TickCount(&MainWindowComponents::时钟3);
    HandleMessagesFor(30);
    EXPECT_GE(CountedReads::count, 1);
    EXPECT_EQ(currentSignature, "2090160") << "a sample before the first watch tick";
    EXPECT_EQ(TickCount(&MainWindowComponents::时钟3), ticksAtArming);
    FinishStart(start);
    HandleMessagesFor(400);
    EXPECT_EQ(recorder.CountDowns(kW), 2) << "blue locked at its first tick";
    EXPECT_EQ(Period(&MainWindowComponents::时钟3), 0);
    const int readsAfterLock = CountedReads::count;
    HandleMessagesFor(300);
    EXPECT_EQ(CountedReads::count, readsAfterLock);
    EXPECT_FALSE(currentSignature);
    framework::SetTimerPeriod(MainWindow.时钟5, 0);
}

}  // namespace
