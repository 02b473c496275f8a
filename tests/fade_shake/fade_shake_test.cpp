#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "effects/effects.h"
#include "support/import_patch.h"
#include "support/recording_window.h"
#include "support/started_thread.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// The alpha of a layered window; none when it is not layered.
std::optional<int> LayeredAlpha(HWND window) {
    BYTE alpha = 0;
    DWORD flags = 0;
    if (!GetLayeredWindowAttributes(window, nullptr, &alpha, &flags) || flags != LWA_ALPHA) return std::nullopt;
    return alpha;
}

long long MillisecondsSince(steady_clock::time_point start) {
    return std::chrono::duration_cast<milliseconds>(steady_clock::now() - start).count();
}

TEST(Fade, EndsWithTheLayeredStyleAloneAndStaysShown) {
    struct Case {
        int fadeIn;
        int finalAlpha;
    };
    // In: the alphas 55 to 250; out: 255 down to 60, then 0.
    const Case cases[] = {{1, 250}, {0, 0}, {1, 250}};
    constexpr LONG kOtherStyles = WS_EX_TOOLWINDOW | WS_EX_ACCEPTFILES | WS_EX_CONTEXTHELP;
    特效类 effects;
    RecordingWindow window({200, 200, 360, 320});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fadeIn ? "in" : "out");
        SetWindowLongA(window.hwnd(), GWL_EXSTYLE, kOtherStyles);

        effects.Fade(window.hwnd(), c.fadeIn, 80);

        EXPECT_EQ(LayeredAlpha(window.hwnd()), c.finalAlpha);
        EXPECT_EQ(GetWindowLongA(window.hwnd(), GWL_EXSTYLE), WS_EX_LAYERED);
        EXPECT_TRUE(IsWindowVisible(window.hwnd()));
    }
}

TEST(Fade, ShowsAHiddenOrMinimisedWindowAtTheFirstStep) {
    特效类 effects;
    // Fading restores with activation, so under Wine without a window manager this window takes
    // 2 s to destroy; one window serves both cases.
    RecordingWindow window({200, 200, 360, 320}, 0, false);
    std::optional<int> alphaWhenShown;
    window.onMessage = [&](const RecordedMessage&) {
        if (!alphaWhenShown && IsWindowVisible(window.hwnd()) && !IsIconic(window.hwnd()))
            alphaWhenShown = LayeredAlpha(window.hwnd());
    };

    effects.Fade(window.hwnd(), 1, 80);
    EXPECT_EQ(alphaWhenShown, 55);
    EXPECT_EQ(LayeredAlpha(window.hwnd()), 250);

    ShowWindow(window.hwnd(), SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(IsIconic(window.hwnd()));
    alphaWhenShown.reset();
    effects.Fade(window.hwnd(), 0, 80);
    EXPECT_EQ(alphaWhenShown, 255);
    EXPECT_EQ(LayeredAlpha(window.hwnd()), 0);
    EXPECT_TRUE(IsWindowVisible(window.hwnd()));
    EXPECT_FALSE(IsIconic(window.hwnd()));
}

TEST(Fade, OnlyAnOmittedDurationMeansOneSecond) {
    特效类 effects;
    RecordingWindow window;

    auto start = steady_clock::now();
    effects.Fade(window.hwnd(), 1);
    const long long omitted = MillisecondsSince(start);
    // 40 steps 25 ms apart; the last one is due once more than 1000 ms have passed.
    EXPECT_GE(omitted, 975);
    EXPECT_LT(omitted, 2500);

    start = steady_clock::now();
    effects.Fade(window.hwnd(), 1, 0);
    // Short of the second an omitted duration takes, however busy the machine.
    EXPECT_LT(MillisecondsSince(start), 975);
    EXPECT_EQ(LayeredAlpha(window.hwnd()), 250);
}

// Between its steps the fade sleeps until the next one is due and wakes for the caller's messages:
// the steps come on time, a message posted meanwhile is handled at once, its loop turns a few times
// a step rather than polling the clock, and it uses next to no processor time.
TEST(Fade, SleepsUntilEachStepAndHandlesMessagesAtOnce) {
    using Clock = std::chrono::steady_clock;
    constexpr UINT kProbe = WM_APP + 9;
    constexpr int kSteps = 40;
    constexpr int kIntervalMs = 100;
    constexpr int kProbes = 8;
    特效类 effects;
    RecordingWindow window({200, 200, 360, 320});
    Clock::time_point start;
    std::vector<Clock::duration> steps;
    std::vector<Clock::duration> probeDelays;
    std::atomic<Clock::rep> postedAt[kProbes];
    window.onMessage = [&](const RecordedMessage& m) {
        // Each step writes the extended style.
        if (m.message == WM_STYLECHANGED && m.wParam == static_cast<WPARAM>(GWL_EXSTYLE))
            steps.push_back(Clock::now() - start);
        if (m.message == kProbe)
            probeDelays.push_back(Clock::now().time_since_epoch() - Clock::duration(postedAt[m.wParam].load()));
    };

    start = Clock::now();
    std::thread poster([&] {
        for (int i = 0; i < kProbes; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(430));
            postedAt[i] = Clock::now().time_since_epoch().count();
            PostMessageA(window.hwnd(), kProbe, static_cast<WPARAM>(i), 0);
        }
    });
    const TickReadCounter clockReads(TickReadCounter::Threads::This);
    ASSERT_TRUE(clockReads.installed());
    const double cpuBefore = ThreadCpuMs();
    effects.Fade(window.hwnd(), 1, kSteps * kIntervalMs);
    const double cpu = ThreadCpuMs() - cpuBefore;
    const long reads = clockReads.reads();
    poster.join();

    ASSERT_EQ(steps.size(), static_cast<std::size_t>(kSteps));
    for (int k = 0; k < kSteps; ++k) {
        SCOPED_TRACE(k);
        // Due once more than k + 1 intervals have passed; the tick count may step 16 ms at a time.
        EXPECT_GE(steps[k], std::chrono::milliseconds((k + 1) * kIntervalMs - 16));
    }
    EXPECT_LT(steps.back(), std::chrono::milliseconds(kSteps * kIntervalMs + 500));
    ASSERT_EQ(probeDelays.size(), static_cast<std::size_t>(kProbes));
    for (const Clock::duration delay : probeDelays) EXPECT_LT(delay, std::chrono::milliseconds(kIntervalMs / 2));
    // Each step and each message wake the loop once or twice: a loop that polled the clock would read
    // it hundreds of times, whatever the machine's load.
    EXPECT_LE(reads, 4 * (kSteps + kProbes) + 8);
    // And it never spins: a loop that did would burn most of the four seconds. The steps' own work is
    // about 80 ms here and grows with the machine's load, so the bound stays far from it.
    EXPECT_LT(cpu, 1000.0);
}

struct Point {
    int x, y;
    friend bool operator==(const Point&, const Point&) = default;
};

// Where a shake from (left, top) must put the window, move by move.
std::vector<Point> ExpectedShakePath(int left, int top, int rounds) {
    static const Point kRound[] = {{-3, -3}, {-5, 0}, {-3, 3}, {0, 5}, {3, 3}, {5, 0}, {3, -3}, {0, -5}};
    std::vector<Point> path;
    for (int round = 0; round < rounds; ++round)
        for (const Point& offset : kRound) path.push_back({left + offset.x, top + offset.y});
    path.push_back({left, top});
    return path;
}

// Window positions in the order WM_MOVE reported them (a popup's client area starts at its corner).
std::vector<Point> MovesOf(const RecordingWindow& window) {
    std::vector<Point> moves;
    for (const RecordedMessage& m : window.messages)
        if (m.message == WM_MOVE) moves.push_back({static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))});
    return moves;
}

struct ShakeCase {
    std::optional<std::int32_t> rounds, delay;
    int expectedRounds, expectedDelayMs;
};

TEST(Shake, CirclesAtLeastThreeRoundsAtLeastTenMillisecondsApart) {
    const ShakeCase cases[] = {
        {std::nullopt, std::nullopt, 3, 10},
        {0, 0, 3, 10},
        {2, 9, 3, 10},
        {-5, -5, 3, 10},
        {4, 15, 4, 15},
    };
    特效类 effects;
    for (const ShakeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "rounds " << c.rounds.value_or(-99) << ", delay " << c.delay.value_or(-99));
        RecordingWindow window({300, 200, 460, 330});
        window.messages.clear();

        const auto start = steady_clock::now();
        effects.Shake(window.hwnd(), c.rounds, c.delay);
        const long long elapsed = MillisecondsSince(start);

        EXPECT_EQ(MovesOf(window), ExpectedShakePath(300, 200, c.expectedRounds));
        // Every move waits at least the delay; a little slack for the clock's granularity.
        EXPECT_GE(elapsed, c.expectedRounds * 8 * c.expectedDelayMs * 9 / 10);
    }
}

TEST(Shake, EndsOnTheStartingRectangleWhenMovedMeanwhile) {
    constexpr UINT kMoveAway = WM_APP + 7;
    特效类 effects;
    RecordingWindow window({300, 200, 460, 330});
    bool movedAway = false;
    window.onMessage = [&](const RecordedMessage& m) {
        if (m.message != kMoveAway) return;
        SetWindowPos(window.hwnd(), nullptr, 500, 400, 90, 70, SWP_NOZORDER | SWP_NOACTIVATE);
        movedAway = true;
    };
    // Handled inside the shake's first wait.
    PostMessageA(window.hwnd(), kMoveAway, 0, 0);

    effects.Shake(window.hwnd(), 3, 10);

    EXPECT_TRUE(movedAway);
    RECT place{};
    GetWindowRect(window.hwnd(), &place);
    EXPECT_EQ(place.left, 300);
    EXPECT_EQ(place.top, 200);
    EXPECT_EQ(place.right, 460);
    EXPECT_EQ(place.bottom, 330);
}

}  // namespace
