// Screen reads as slow as on a composited Windows desktop (20 ms each): the UI thread never waits
// for one, so its hotkey poll keeps its pace and sees every quick tap while the sampler runs, and
// while the calibration window is open, following the pointer and watching the card point.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "calibration/calibration_window.h"
#include "card/card_sampler.h"
#include "card/game_client.h"
#include "card/owned_keys.h"
#include "framework/handles.h"
#include "support/calibration_opening.h"
#include "support/import_patch.h"
#include "support/slow_screen_reads.h"
#include "util/hotkeys.h"

namespace {

constexpr DWORD kReadMs = 20;
constexpr DWORD kPollMs = 10;
constexpr int kSampleMs = 70;
constexpr BYTE kTapKey = 0x35;
// Past Wine's 50 ms key-state cache, and quick: a poll held up by a read or three misses some.
constexpr DWORD kTapHoldMs = 60, kTapGapMs = 140;
constexpr int kTaps = 8;
// One poll period, one read, and room for the machine's scheduling.
constexpr double kLongestGapMs = kPollMs + kReadMs + 15;

std::atomic<int> tapsSeen{0};
DWORD WINAPI SeeTap(void*) {
    ++tapsSeen;
    return 0;
}

// When the poll on this thread read the tapped key (the poll reads every key it watches once a turn),
// and how many keys other threads read.
class PollTimes {
public:
    PollTimes() : patch_("user32.dll", "GetAsyncKeyState", &Recorded) {
        thread() = GetCurrentThreadId();
        times().clear();
    }
    bool installed() const { return patch_.installed(); }
    static void Clear() {
        times().clear();
        readsElsewhere() = 0;
    }
    static long ReadsElsewhere() { return readsElsewhere(); }
    static double LongestGapMs() {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        LONGLONG longest = 0;
        for (std::size_t i = 1; i < times().size(); ++i) longest = std::max(longest, times()[i] - times()[i - 1]);
        return 1000.0 * static_cast<double>(longest) / static_cast<double>(frequency.QuadPart);
    }

private:
    static SHORT WINAPI Recorded(int key) {
        if (key == kTapKey && GetCurrentThreadId() == thread()) {
            LARGE_INTEGER now;
            QueryPerformanceCounter(&now);
            times().push_back(now.QuadPart);
        }
        if (GetCurrentThreadId() != thread()) ++readsElsewhere();
        return realGetAsyncKeyState(key);
    }
    static DWORD& thread() {
        static DWORD id = 0;
        return id;
    }
    static std::atomic<long>& readsElsewhere() {
        static std::atomic<long> count{0};
        return count;
    }
    static std::vector<LONGLONG>& times() {
        static std::vector<LONGLONG> recorded;
        return recorded;
    }
    using Call = SHORT(WINAPI*)(int);
    static inline const Call realGetAsyncKeyState = reinterpret_cast<Call>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetAsyncKeyState")));
    ImportPatch patch_;
};

// Handles this thread's messages one at a time until the thread ends or the time is up; where a
// message takes longer than the timers' periods, the queue is never empty, so it checks after each.
void HandleMessagesUntil(HANDLE thread, DWORD ms) {
    const ULONGLONG end = GetTickCount64() + ms;
    while (GetTickCount64() < end && (!thread || WaitForSingleObject(thread, 0) == WAIT_TIMEOUT)) {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        } else {
            MsgWaitForMultipleObjects(thread ? 1 : 0, &thread, FALSE, static_cast<DWORD>(end - GetTickCount64()),
                                      QS_ALLINPUT);
        }
    }
}

// Injected by a thread of its own, so the taps keep their length whatever this thread is doing.
DWORD WINAPI TapTheKey(void*) {
    for (int i = 0; i < kTaps; ++i) {
        desktop::KeyDown(kTapKey);
        Sleep(kTapHoldMs);
        desktop::KeyUp(kTapKey);
        Sleep(kTapGapMs);
    }
    return 0;
}

struct Pace {
    int tapsSeen;
    double longestGapMs;
    long readsOnTheUiThread;
    long keyReadsElsewhere;
};

// Taps the key while this thread handles its messages, as the tool's message loop does.
Pace TapWhileRunning() {
    tapsSeen = 0;
    PollTimes::Clear();
    SlowScreenReads::ResetCount();
    framework::UniqueHandle tapper(CreateThread(nullptr, 0, TapTheKey, nullptr, 0, nullptr));
    HandleMessagesUntil(tapper.get(), 10000);
    HandleMessagesUntil(nullptr, 3 * kPollMs);
    return {tapsSeen.load(), PollTimes::LongestGapMs(), SlowScreenReads::readsOnThisThread(),
            PollTimes::ReadsElsewhere()};
}

void ExpectKeptPace(const Pace& pace) {
    EXPECT_EQ(pace.tapsSeen, kTaps);
    EXPECT_LT(pace.longestGapMs, kLongestGapMs);
    EXPECT_EQ(pace.readsOnTheUiThread, 0);
    EXPECT_EQ(pace.keyReadsElsewhere, 0) << "the keys are read by the UI thread's poll alone";
}

std::string WindowTexts(HWND window) {
    std::string texts;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char text[512] = "";
        GetWindowTextA(child, text, sizeof text);
        texts += text;
        texts += '\n';
    }
    return texts;
}

// 时钟5 as a thread timer of this thread.
void CALLBACK SamplerTick(HWND, UINT, UINT_PTR, DWORD) { SampleCardColor(); }

class SlowReads : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(slowReads_.installed());
        ASSERT_TRUE(pollTimes_.installed());
        desktop::ShowCard(desktop::kCardYellow);
        ReleaseSamplerTexts();
        UseSampleReaders([] { return true; });  // a reader throughout: every tick reads
        ReleaseHotkeyRegistry();
        CreateHotkeyRegistry();
        ASSERT_NE(AddHotkey(SeeTap, kTapKey, 0, 0, 0, true), 0);
        ASSERT_TRUE(sampler_.Start(nullptr, 0, kSampleMs, SamplerTick));
    }
    void TearDown() override {
        sampler_.Stop();
        ReleaseHotkeyRegistry();
        HandleMessagesUntil(nullptr, 100);  // the last sample's answer
        UseSampleReaders(nullptr);
        ReleaseSamplerTexts();
    }

    desktop::KeyRecorder& recorder_ = desktop::FreshKeyRecorder();
    SlowScreenReads slowReads_{kReadMs};
    PollTimes pollTimes_;
    framework::OwnedTimer sampler_;
};

TEST_F(SlowReads, ThePollKeepsItsPaceWhileTheSamplerReads) {
    const Pace pace = TapWhileRunning();
    SCOPED_TRACE(testing::Message() << "longest gap between polls " << pace.longestGapMs << " ms");
    ExpectKeptPace(pace);
    EXPECT_EQ(currentSignature, "25524349");  // the samples went on meanwhile
}

TEST_F(SlowReads, ThePollKeepsItsPaceWithTheCalibrationPointingAndWatching) {
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    AddCalibrationMenuEntry(owner);
    ASSERT_NE(AddHotkey(TakeCalibrationPoint, kTakePointKey, 0, 0, 0, true), 0);
    HWND calibration = OpenCalibrationWindowOf(owner);
    ASSERT_TRUE(calibration);
    SetCursorPos(desktop::kClientLeft + desktop::kCardPoint.x, desktop::kClientTop + desktop::kCardPoint.y);  // on the card point
    HandleMessagesUntil(nullptr, 100);
    {
        SCOPED_TRACE("following the pointer");
        const Pace pace = TapWhileRunning();
        SCOPED_TRACE(testing::Message() << "longest gap between polls " << pace.longestGapMs << " ms");
        ExpectKeptPace(pace);
        EXPECT_NE(WindowTexts(calibration).find("Colour: 255, 243, 49"), std::string::npos) << WindowTexts(calibration);
    }
    desktop::KeyDown(kTakePointKey);
    HandleMessagesUntil(nullptr, desktop::kHoldMs);
    desktop::KeyUp(kTakePointKey);
    HandleMessagesUntil(nullptr, desktop::kHoldMs);
    ASSERT_NE(WindowTexts(calibration).find("watching"), std::string::npos) << WindowTexts(calibration);
    {
        SCOPED_TRACE("watching the card point");
        const Pace pace = TapWhileRunning();
        SCOPED_TRACE(testing::Message() << "longest gap between polls " << pace.longestGapMs << " ms");
        ExpectKeptPace(pace);
        EXPECT_NE(WindowTexts(calibration).find("watching"), std::string::npos) << WindowTexts(calibration);
    }
    DestroyWindow(owner);
    // It goes with its owner, at its next tick, before the next test counts the reads.
    // (Under Wine a window that was shown takes about 2 s to go.)
    for (int wait = 0; wait < 250 && IsWindow(calibration); ++wait) HandleMessagesUntil(nullptr, 20);
    EXPECT_FALSE(IsWindow(calibration));
}

}  // namespace
