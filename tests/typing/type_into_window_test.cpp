#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "effects/effects.h"
#include "effects/typing.h"
#include "support/import_patch.h"
#include "support/recording_window.h"
#include "support/started_thread.h"

namespace {

using namespace std::chrono_literals;

TypingRegistryLists RegistryNow() {
    std::lock_guard lock(typingLock);
    return TypingRegistry;
}

std::vector<std::int32_t> TargetsNow() { return RegistryNow().targets; }
std::vector<std::int32_t> RunFlagsNow() { return RegistryNow().runFlags; }

std::int32_t TypingIntervalNow() {
    std::lock_guard lock(typingLock);
    return typingInterval;
}

// The characters a window received, as bytes.
std::string Typed(const RecordingWindow& window) {
    std::string bytes;
    for (WPARAM c : window.Received(WM_CHAR)) bytes += static_cast<char>(c);
    return bytes;
}

std::string TypedInCase(const RecordingWindow& window, bool upper) {
    std::string bytes;
    for (char c : Typed(window))
        if ((upper && c >= 'A' && c <= 'Z') || (!upper && c >= 'a' && c <= 'z')) bytes += c;
    return bytes;
}

int refusedThreads = 0;
HANDLE WINAPI RefuseThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD, LPDWORD) {
    ++refusedThreads;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

// A job that stopped posting: what arrived by now stays what arrives.
void ExpectNoMoreCharacters(const RecordingWindow& window) {
    PumpFor(150ms);
    const std::size_t settled = window.Received(WM_CHAR).size();
    PumpFor(300ms);
    EXPECT_EQ(window.Received(WM_CHAR).size(), settled);
}

class TypeIntoWindowTest : public testing::Test {
protected:
    void TearDown() override {
        effects.TypeIntoWindow(-1);
        PumpFor(20ms);  // cancelled workers see it at their next check
    }
    特效类 effects;
};

TEST_F(TypeIntoWindowTest, PostsEveryByteWithABackspaceAfterACarriageReturn) {
    RecordingWindow window;
    effects.TypeIntoWindow(window.handleValue(), "a\r\nb\xC4\xE3", std::nullopt);
    EXPECT_EQ(TypingIntervalNow(), 50);  // omitted

    ASSERT_TRUE(PumpUntil([&] { return window.Received(WM_CHAR).size() >= 7 && TargetsNow().empty(); }, 3s));
    // Bytes of a double-byte character arrive lead byte first, as values 0 to 255.
    EXPECT_EQ(window.Received(WM_CHAR), (std::vector<WPARAM>{97, 13, 8, 10, 98, 0xC4, 0xE3}));
    for (const RecordedMessage& m : window.messages) {
        if (m.message == WM_CHAR) {
            EXPECT_EQ(m.lParam, 0);
        }
    }

    // The job removed its own entry at its end, so an empty text has nothing to toggle.
    effects.TypeIntoWindow(window.handleValue(), "");
    EXPECT_TRUE(TargetsNow().empty());
    EXPECT_TRUE(RunFlagsNow().empty());
}

TEST_F(TypeIntoWindowTest, AnEmptyTextPausesAndResumes) {
    const std::string text = "abcdefghijklmnopqrst";
    RecordingWindow window;
    effects.TypeIntoWindow(window.handleValue(), text, 40);
    ASSERT_TRUE(PumpUntil([&] { return !window.Received(WM_CHAR).empty(); }, 3s));

    effects.TypeIntoWindow(window.handleValue(), "");
    EXPECT_EQ(RunFlagsNow(), std::vector<std::int32_t>{0});
    ExpectNoMoreCharacters(window);
    EXPECT_LT(Typed(window).size(), text.size());

    effects.TypeIntoWindow(window.handleValue(), "");
    EXPECT_EQ(RunFlagsNow(), std::vector<std::int32_t>{1});
    ASSERT_TRUE(PumpUntil([&] { return Typed(window).size() >= text.size(); }, 5s));
    EXPECT_EQ(Typed(window), text);
}

TEST_F(TypeIntoWindowTest, MinusOneCancelsEveryJobAndMinusHandleTheFirstOfThatWindow) {
    const std::string text = "abcdefghijklmnopqrst";
    RecordingWindow cancelledAlone({100, 100, 200, 200}), untouched({220, 100, 320, 200}), cancelledLater({340, 100, 440, 200});
    effects.TypeIntoWindow(cancelledAlone.handleValue(), text, 40);
    effects.TypeIntoWindow(untouched.handleValue(), "ABCDEFGHIJ", 40);
    ASSERT_TRUE(PumpUntil([&] { return !cancelledAlone.Received(WM_CHAR).empty(); }, 3s));

    effects.TypeIntoWindow(-cancelledAlone.handleValue());
    EXPECT_EQ(TargetsNow(), std::vector<std::int32_t>{untouched.handleValue()});
    ExpectNoMoreCharacters(cancelledAlone);
    EXPECT_LT(Typed(cancelledAlone).size(), text.size());
    ASSERT_TRUE(PumpUntil([&] { return Typed(untouched).size() >= 10 && TargetsNow().empty(); }, 5s));
    EXPECT_EQ(Typed(untouched), "ABCDEFGHIJ");

    // Removing a window that has no job changes nothing.
    effects.TypeIntoWindow(untouched.handleValue(), text, 40);
    effects.TypeIntoWindow(cancelledLater.handleValue(), text, 40);
    effects.TypeIntoWindow(-cancelledAlone.handleValue());
    EXPECT_EQ(TargetsNow(), (std::vector<std::int32_t>{untouched.handleValue(), cancelledLater.handleValue()}));
    ASSERT_TRUE(PumpUntil([&] { return !cancelledLater.Received(WM_CHAR).empty(); }, 3s));

    effects.TypeIntoWindow(-1);
    EXPECT_TRUE(TargetsNow().empty());
    EXPECT_TRUE(RunFlagsNow().empty());
    ExpectNoMoreCharacters(cancelledLater);
    EXPECT_LT(Typed(cancelledLater).size(), text.size());
}

TEST_F(TypeIntoWindowTest, AWindowAddedTwiceHasTwoJobsThatFollowItsFirstEntry) {
    RecordingWindow window;
    const std::int32_t handle = window.handleValue();
    effects.TypeIntoWindow(handle, "abcdefghijkl", 40);
    effects.TypeIntoWindow(handle, "ABCDEF", 40);
    EXPECT_EQ(TargetsNow(), (std::vector<std::int32_t>{handle, handle}));
    ASSERT_TRUE(PumpUntil([&] { return !window.Received(WM_CHAR).empty(); }, 3s));

    // Pausing the first entry pauses both jobs: each checks the first entry of its window.
    effects.TypeIntoWindow(handle, "");
    EXPECT_EQ(RunFlagsNow(), (std::vector<std::int32_t>{0, 1}));
    ExpectNoMoreCharacters(window);

    effects.TypeIntoWindow(handle, "");
    EXPECT_EQ(RunFlagsNow(), (std::vector<std::int32_t>{1, 1}));
    // The shorter job ends first and removes the first entry; the other goes on with the second.
    ASSERT_TRUE(PumpUntil([&] { return Typed(window).size() >= 18 && TargetsNow().empty(); }, 5s));
    EXPECT_EQ(TypedInCase(window, false), "abcdefghijkl");
    EXPECT_EQ(TypedInCase(window, true), "ABCDEF");
}

TEST_F(TypeIntoWindowTest, RemovingByHandleTakesTheFirstEntry) {
    RecordingWindow window, other({220, 100, 320, 200});
    const std::int32_t handle = window.handleValue();
    constexpr std::int32_t kNeverDue = 600000;
    effects.TypeIntoWindow(handle, "first", kNeverDue);
    effects.TypeIntoWindow(other.handleValue(), "other", kNeverDue);
    effects.TypeIntoWindow(handle, "second", kNeverDue);
    effects.TypeIntoWindow(handle, "");
    EXPECT_EQ(RunFlagsNow(), (std::vector<std::int32_t>{0, 1, 1}));

    effects.TypeIntoWindow(-handle);
    EXPECT_EQ(TargetsNow(), (std::vector<std::int32_t>{other.handleValue(), handle}));
    EXPECT_EQ(RunFlagsNow(), (std::vector<std::int32_t>{1, 1}));
}

TEST_F(TypeIntoWindowTest, ANegativeIntervalPostsAsFastAsTheLoopTurns) {
    const std::string text(300, 'x');
    RecordingWindow window;
    effects.TypeIntoWindow(window.handleValue(), text, -5);
    EXPECT_EQ(TypingIntervalNow(), -5);
    // At 50 ms a byte this would take 15 s.
    ASSERT_TRUE(PumpUntil([&] { return Typed(window).size() >= text.size() && TargetsNow().empty(); }, 3s));
    EXPECT_EQ(Typed(window), text);
}

TEST_F(TypeIntoWindowTest, AJobThatGetsNoWorkerTakesBackItsOwnEntry) {
    RecordingWindow window, other({220, 100, 320, 200});
    const std::int32_t handle = window.handleValue();
    effects.TypeIntoWindow(handle, "abcdefghijklmnop", 20);
    effects.TypeIntoWindow(handle, "");
    ASSERT_EQ(RunFlagsNow(), std::vector<std::int32_t>{0});
    const std::size_t typedBefore = Typed(window).size();
    {
        refusedThreads = 0;
        const ImportPatch noThreads("kernel32.dll", "CreateThread", &RefuseThread);
        ASSERT_TRUE(noThreads.installed());
        effects.TypeIntoWindow(handle, "XYZ", 20);
        effects.TypeIntoWindow(other.handleValue(), "xyz", 20);
        EXPECT_EQ(refusedThreads, 2);
    }
    // The paused job keeps its entry and stays paused; neither failed call left one behind.
    EXPECT_EQ(TargetsNow(), std::vector<std::int32_t>{handle});
    EXPECT_EQ(RunFlagsNow(), std::vector<std::int32_t>{0});
    ExpectNoMoreCharacters(window);
    EXPECT_EQ(Typed(window).size(), typedBefore);
    EXPECT_TRUE(other.Received(WM_CHAR).empty());
}

// The worker sleeps until its next byte is due: the bytes come on time, its loop turns a few times
// a byte rather than polling the clock, it uses next to no processor time, and a cancel ends it at
// once, also in the middle of a long wait.
TEST_F(TypeIntoWindowTest, TheWorkerSleepsUntilItsNextByteAndACancelEndsItAtOnce) {
    using Clock = std::chrono::steady_clock;
    constexpr int kBytes = 10;
    constexpr int kIntervalMs = 100;
    RecordingWindow window;
    std::vector<Clock::duration> arrivals;
    const Clock::time_point start = Clock::now();
    window.onMessage = [&](const RecordedMessage& m) {
        if (m.message == WM_CHAR) arrivals.push_back(Clock::now() - start);
    };
    const TickReadCounter clockReads(TickReadCounter::Threads::Others);
    ASSERT_TRUE(clockReads.installed());
    const StartedThread worker([&] { effects.TypeIntoWindow(window.handleValue(), std::string(kBytes, 'x'), kIntervalMs); });
    ASSERT_TRUE(worker.found());
    ASSERT_TRUE(worker.EndsWithin(5000));
    EXPECT_LE(clockReads.reads(), 4 * kBytes + 8);
    PumpUntil([&] { return arrivals.size() >= kBytes; }, 1s);
    ASSERT_EQ(arrivals.size(), static_cast<std::size_t>(kBytes));
    for (int k = 0; k < kBytes; ++k) {
        SCOPED_TRACE(k);
        // Due once more than k + 1 intervals have passed; the tick count may step 16 ms at a time.
        EXPECT_GE(arrivals[k], std::chrono::milliseconds((k + 1) * kIntervalMs - 16));
    }
    EXPECT_LT(arrivals.back(), std::chrono::milliseconds(kBytes * kIntervalMs + 500));
    // A second of waiting; a worker that checked the clock every millisecond spent far more.
    EXPECT_LT(worker.CpuMs(), 15.0);

    const StartedThread waiting([&] { effects.TypeIntoWindow(window.handleValue(), "never due", 600000); });
    ASSERT_TRUE(waiting.found());
    PumpFor(100ms);
    effects.TypeIntoWindow(-window.handleValue());
    EXPECT_TRUE(waiting.EndsWithin(1000));
}

TEST_F(TypeIntoWindowTest, IgnoresWhatIsNotAWindow) {
    HWND gone = nullptr;
    {
        RecordingWindow window;
        gone = window.hwnd();
    }
    const auto goneValue = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(gone));
    effects.TypeIntoWindow(goneValue, "abc", 10);
    effects.TypeIntoWindow(goneValue, "");
    effects.TypeIntoWindow(0, "abc", 10);
    effects.TypeIntoWindow(-goneValue);
    effects.TypeIntoWindow(INT_MIN);
    EXPECT_TRUE(TargetsNow().empty());
    EXPECT_TRUE(RunFlagsNow().empty());
}

}  // namespace
