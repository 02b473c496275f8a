// PressKey against a focused window of our own: which events arrive, with which scan code and
// extended bit, and how long the press takes.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "framework/window_object.h"
#include "input/desktop.h"
#include "support/raw_key_recorder.h"
#include "support/child_process.h"
#include "util/press_key.h"
#include "util/window_helpers.h"

namespace {

struct PressCase {
    const char* name;
    std::int32_t key;
    std::optional<std::int32_t> mode;
    std::optional<bool> extended;
    bool sendsDown, sendsUp;
    bool expectExtended;
    DWORD minGapMs;  // between the down and the up event
};

const PressCase kPressCases[] = {
    {"W plain", 0x57, std::nullopt, std::nullopt, true, true, false, 40},
    {"left arrow extended", 0x25, std::nullopt, std::nullopt, true, true, true, 40},
    {"left arrow forced plain", 0x25, 0, false, true, true, false, 40},
    {"F5 extended", 0x74, std::nullopt, std::nullopt, true, true, true, 40},
    {"space plain", 0x20, std::nullopt, std::nullopt, true, true, false, 40},
    {"W forced extended", 0x57, 0, true, true, true, true, 40},
    {"mode 20", 0x57, 20, std::nullopt, true, true, false, 15},
    {"mode -1", 0x57, -1, std::nullopt, true, true, false, 0},
};

class PressKeyTest : public testing::Test {
protected:
    desktop::KeyRecorder& recorder = desktop::FreshKeyRecorder();
};

TEST_F(PressKeyTest, FullPressesCarryScanCodeAndExtendedBit) {
    for (const PressCase& c : kPressCases) {
        SCOPED_TRACE(c.name);
        recorder.events().clear();
        const DWORD start = GetTickCount();
        PressKey(c.key, c.mode, c.extended);
        const DWORD took = GetTickCount() - start;
        desktop::HandleMessagesFor(30);

        const auto events = recorder.EventsOf(static_cast<WPARAM>(c.key));
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].message, static_cast<UINT>(WM_KEYDOWN));
        EXPECT_EQ(events[1].message, static_cast<UINT>(WM_KEYUP));
        const unsigned scan = MapVirtualKeyA(static_cast<UINT>(c.key), MAPVK_VK_TO_VSC) & 0xFF;
        for (const desktop::KeyEvent& e : events) {
            EXPECT_EQ(e.scanCode, scan);
            EXPECT_EQ(e.extended, c.expectExtended);
        }
        // The call returns only after the wait that follows the up event.
        EXPECT_GE(took + 5, 2 * c.minGapMs);
        if (c.mode == -1) {
            EXPECT_LT(took, 30u);
        }
    }
}

TEST_F(PressKeyTest, DefaultPressWaitsFiftyMillisecondsAfterEachEvent) {
    const DWORD start = GetTickCount();
    PressKey(0x57);
    const DWORD took = GetTickCount() - start;
    desktop::HandleMessagesFor(30);
    const auto events = recorder.EventsOf(0x57);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_GE(events[1].time - events[0].time + 10, 50u);
    EXPECT_GE(took + 10, 100u);
    EXPECT_LT(took, 400u);
}

TEST_F(PressKeyTest, ModesThreeAndFourSendOneEventAtOnce) {
    const DWORD start = GetTickCount();
    PressKey(0x57, 3);
    EXPECT_LT(GetTickCount() - start, 30u);
    desktop::HandleMessagesFor(100);
    auto events = recorder.EventsOf(0x57);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_FALSE(events[0].extended);

    recorder.events().clear();
    PressKey(0x57, 4);
    desktop::HandleMessagesFor(50);
    events = recorder.EventsOf(0x57);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].message, static_cast<UINT>(WM_KEYUP));
}

TEST_F(PressKeyTest, UnknownKeyIsSentWithScanCodeZero) {
    constexpr std::int32_t kUnassigned = 0x88;
    ASSERT_EQ(MapVirtualKeyA(kUnassigned, MAPVK_VK_TO_VSC), 0u);
    PressKey(kUnassigned, -1);
    desktop::HandleMessagesFor(50);
    const auto events = recorder.EventsOf(kUnassigned);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].scanCode, 0u);
    // It makes no character, so it goes as an extended key.
    EXPECT_TRUE(events[0].extended);
}

DWORD WINAPI PressW(void*) {
    PressKey(0x57);
    return 0;
}

// What shutdown relies on: once the wait returns, no thread still holds its key down.
TEST_F(PressKeyTest, TheWaitForPressesEndsOnlyWhenEveryKeyIsUpAgain) {
    EXPECT_TRUE(WaitForPressesToRelease(0));
    for (int i = 0; i < 3; ++i) ASSERT_NE(StartThread(PressW), 0u);
    const DWORD start = GetTickCount();
    while (recorder.CountDowns(0x57) == 0 && GetTickCount() - start < 2000) desktop::HandleMessagesFor(1);
    ASSERT_GT(recorder.CountDowns(0x57), 0) << "no press began";
    EXPECT_FALSE(WaitForPressesToRelease(0)) << "a press in its hold was not seen";
    EXPECT_TRUE(WaitForPressesToRelease(1000));
    EXPECT_GE(GetAsyncKeyState(0x57), 0);
    desktop::HandleMessagesFor(150);  // the threads' last waits, before the next case
    EXPECT_EQ(recorder.CountDowns(0x57), 3);
}

// Once shutdown has begun, a pick's thread that only now gets to its W sends nothing, so the
// process's end cannot cut a press in two. In a child: the refusal lasts for the process.
QUORVEL_CHILD(PressAfterShutdownBegan) {
    desktop::KeyRecorder& recorder = desktop::FreshKeyRecorder();
    RefuseNewPresses();
    PressKey(0x57);
    desktop::HandleMessagesFor(150);
    return recorder.CountDowns(0x57) == 0 && WaitForPressesToRelease(0) ? 0 : 1;
}

TEST(PressKeyAtShutdown, APressAfterTheRefusalSendsNothing) {
    const ChildResult child = RunChild("PressAfterShutdownBegan");
    EXPECT_FALSE(child.timedOut);
    EXPECT_EQ(child.exitCode, 0u);
}

// Two presses never overlap: a down sent while W is down reaches the game as a repeat, not a press.
// Three threads and this one (the UI thread of a window) press at once.
TEST_F(PressKeyTest, PressesOfAllThreadsGoOneAtATime) {
    RawKeyRecorder raw;
    ASSERT_TRUE(raw.registered());
    for (int i = 0; i < 3; ++i) ASSERT_NE(StartThread(PressW), 0u);
    while (raw.EventsOf(0x57).empty()) Sleep(1);
    PressKey(0x57);
    EXPECT_TRUE(WaitForPressesToRelease(1000));
    desktop::HandleMessagesFor(150);

    const auto events = raw.EventsOf(0x57);
    ASSERT_EQ(events.size(), 8u);
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].up, i % 2 == 1);
        // Each press takes its 50 ms after the up before the next goes down (a timer tick's slack).
        if (i % 2 == 0 && i > 0) {
            EXPECT_GE(events[i].time - events[i - 1].time, 40u);
        }
    }
}

// On the UI thread the wait for its turn handles the thread's messages.
TEST_F(PressKeyTest, APressWaitingForItsTurnHandlesMessages) {
    constexpr WPARAM kPostedKey = VK_F13;
    ASSERT_NE(StartThread(PressW), 0u);
    while (recorder.CountDowns(0x57) == 0) desktop::HandleMessagesFor(1);
    PostMessageW(recorder.hwnd(), WM_KEYDOWN, kPostedKey, 0);
    PressKey(0x57);
    desktop::HandleMessagesFor(150);

    const auto posted = recorder.EventsOf(kPostedKey);
    const auto w = recorder.EventsOf(0x57);
    ASSERT_EQ(posted.size(), 1u);
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[2].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_LT(posted[0].time + 40, w[2].time) << "the message waited until this press went down";
}

// A press waiting for its turn when shutdown begins is refused, and the shutdown's wait counts it.
std::atomic<bool> secondPressBegun{false};

DWORD WINAPI BeginSecondPress(void*) {
    secondPressBegun = true;
    PressKey(0x57);
    return 0;
}

DWORD WINAPI PressWLong(void*) {
    PressKey(0x57, 500);
    return 0;
}

QUORVEL_CHILD(PressWaitingAtShutdown) {
    desktop::FreshKeyRecorder();
    RawKeyRecorder raw;
    StartThread(PressWLong);  // its turn lasts a second
    while (raw.EventsOf(0x57).empty()) Sleep(1);
    StartThread(BeginSecondPress);
    while (!secondPressBegun) Sleep(1);
    desktop::HandleMessagesFor(150);  // time enough for its down, were it not waiting for its turn
    RefuseNewPresses();
    const bool waitedFor = !WaitForPressesToRelease(0);
    const bool released = WaitForPressesToRelease(2000);
    desktop::HandleMessagesFor(600);
    const auto events = raw.EventsOf(0x57);
    const bool onePress = events.size() == 2 && !events[0].up && events[1].up;
    return raw.registered() && waitedFor && released && onePress ? 0 : 1;
}

TEST(PressKeyAtShutdown, APressWaitingForItsTurnIsRefusedAndWaitedFor) {
    const ChildResult child = RunChild("PressWaitingAtShutdown");
    EXPECT_FALSE(child.timedOut);
    EXPECT_EQ(child.exitCode, 0u);
}

// A captioned window of the pressing thread, activated: a caption drag and a close both run nested
// work inside whatever message handling the thread is in.
class CaptionedWindow : public framework::WindowObject<CaptionedWindow> {
public:
    CaptionedWindow() {
        RegisterPlainClass(L"QuorvelCaptionedWindow", {.background = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))});
        framework::WindowCreation<wchar_t> creation;
        creation.className = L"QuorvelCaptionedWindow";
        creation.title = L"drag me";
        creation.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        creation.place = {500, 300, 800, 500};
        // From the focused window of our own: a process that is not in the foreground cannot bring
        // a window there under Wine.
        desktop::FreshKeyRecorder();
        CreateWindowFor(creation);
        SetForegroundWindow(window());
        desktop::HandleMessagesFor(100);
    }
    ~CaptionedWindow() {
        if (window()) DestroyWindow(window());
    }
    POINT CaptionPoint() const {
        RECT frame;
        GetWindowRect(window(), &frame);
        return {frame.left + 100, frame.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
    }
    std::atomic<bool> moveLoopEntered{false};

private:
    friend class framework::WindowObject<CaptionedWindow>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_ENTERSIZEMOVE) moveLoopEntered = true;
        return DefWindowProcW(window(), message, wParam, lParam);
    }
};

void MoveCursorTo(POINT point) {
    SetCursorPos(point.x, point.y);
    mouse_event(MOUSEEVENTF_MOVE, 0, 0, 0, 0);
}

// The up must follow the down after its 50 ms while the pressing thread is held in a move loop (a
// caption drag begun inside the press) or in a window's destruction (a close at that moment).
TEST(PressKeyInsideNestedWork, TheUpFollowsTheDownAfterItsWaitWhateverTheThreadIsDoing) {
    RawKeyRecorder raw;
    ASSERT_TRUE(raw.registered());
    enum class Work { Drag, Close };
    for (Work work : {Work::Drag, Work::Close}) {
        SCOPED_TRACE(work == Work::Drag ? "caption drag" : "close");
        auto window = std::make_unique<CaptionedWindow>();
        const HWND hwnd = window->window();
        ASSERT_EQ(GetForegroundWindow(), hwnd) << "the drag needs the foreground";
        const POINT caption = window->CaptionPoint();
        ASSERT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)), HTCAPTION);
        const std::size_t before = raw.EventsOf(0x57).size();
        std::atomic<bool> done{false};
        std::thread hand([&] {
            // Begins once W is down, so the work lands inside the press.
            for (int wait = 0; wait < 2000 && raw.EventsOf(0x57).size() == before; ++wait) Sleep(1);
            if (work == Work::Close) {
                PostMessageW(hwnd, WM_CLOSE, 0, 0);
                return;
            }
            MoveCursorTo(caption);
            mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
            for (int step = 1; step <= 10; ++step) {
                Sleep(60);
                MoveCursorTo({caption.x + 8 * step, caption.y + 4 * step});
            }
            mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
            // A move loop that missed the release would hold the test for ever; Escape ends it.
            for (int wait = 0; wait < 200 && !done; ++wait) Sleep(10);
            if (!done) PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
        });
        const DWORD start = GetTickCount();
        PressKey(0x57);
        const DWORD took = GetTickCount() - start;
        done = true;
        hand.join();
        desktop::HandleMessagesFor(50);

        const auto events = raw.EventsOf(0x57);
        ASSERT_EQ(events.size(), before + 2);
        const RawKeyRecorder::Event& down = events[before];
        const RawKeyRecorder::Event& up = events[before + 1];
        EXPECT_FALSE(down.up);
        EXPECT_TRUE(up.up);
        // 50 ms, give or take a timer tick; held through the work it would be 600 ms or more.
        EXPECT_GE(up.time - down.time, 40u);
        EXPECT_LE(up.time - down.time, 150u);
        if (work == Work::Drag) {
            EXPECT_TRUE(window->moveLoopEntered);
            EXPECT_GE(took, 500u) << "the drag did not run inside the press";
        } else {
            EXPECT_FALSE(IsWindow(hwnd));
        }
        window.reset();
    }
    desktop::FreshKeyRecorder();
}

}  // namespace
