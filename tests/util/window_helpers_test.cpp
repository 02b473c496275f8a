// The window and process helpers against real windows, threads and handles.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/handles.h"
#include "support/process_counters.h"
#include "util/window_helpers.h"

namespace {

DWORD HandleCount() { return process_counters::HandleCount(GetCurrentProcessId()); }

// A plain popup (no caption, so the system adds no edge styles of its own) with the given styles.
class PlainWindow {
public:
    PlainWindow(DWORD exStyle, const char* title = "plain")
        : hwnd_(CreateWindowExA(exStyle, "STATIC", title, WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr)) {}
    // DestroyWindow works only on the thread that created the window, so the object has to leave
    // scope on the thread of its test.
    ~PlainWindow() { DestroyWindow(hwnd_); }
    HWND get() const { return hwnd_; }

private:
    HWND hwnd_;
};

// Each row needs its own window: layered attributes stay with a window, so a reused one could pass
// on what an earlier row had set.
TEST(SetWindowTransparency, FlagsFollowWhichArgumentsWereGiven) {
    struct Case {
        const char* name;
        std::optional<std::int32_t> alpha;
        std::optional<COLORREF> key;
        DWORD flags;
        BYTE alphaRead;
        COLORREF keyRead;
    };
    // The last two columns are compared only when the matching flag comes back, so the 0 under
    // "key only" and under "alpha only" is a filler. In the last row 0x1E1 is 481, whose low byte
    // is 0xE1, or 225.
    const Case cases[] = {
        {"both", 225, 0xFF00FF, LWA_COLORKEY | LWA_ALPHA, 225, 0xFF00FF},
        {"alpha only", 225, std::nullopt, LWA_ALPHA, 225, 0},
        {"key only", std::nullopt, 0xFF00FF, LWA_COLORKEY, 0, 0xFF00FF},
        {"neither: fully transparent", std::nullopt, std::nullopt, LWA_ALPHA, 0, 0},
        {"a given 0 key is a key", 128, 0, LWA_COLORKEY | LWA_ALPHA, 128, 0},
        {"alpha as its low byte", 0x1E1, std::nullopt, LWA_ALPHA, 0xE1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainWindow window(0);
        SetWindowTransparency(window.get(), c.alpha, c.key);
        // Start values that no row expects: an output left unwritten cannot pass for a right
        // answer.
        COLORREF key = 0x123456;
        BYTE alpha = 7;
        DWORD flags = 0;
        // This call fails for a window whose layered attributes were never set, so its success
        // already shows that the helper set them.
        ASSERT_TRUE(GetLayeredWindowAttributes(window.get(), &key, &alpha, &flags));
        EXPECT_EQ(flags, c.flags);
        if (flags & LWA_ALPHA) {
            EXPECT_EQ(alpha, c.alphaRead);
        }
        if (flags & LWA_COLORKEY) {
            EXPECT_EQ(key, c.keyRead);
        }
    }
}

// Both windows start with the same two extra styles and the whole style value is compared. Without
// click-through WS_EX_LAYERED alone remains; with it the old styles stay and two are added.
TEST(SetWindowTransparency, OnlyClickThroughKeepsTheOtherExtendedStyles) {
    constexpr LONG kOthers = WS_EX_TOOLWINDOW | WS_EX_CLIENTEDGE;
    {
        PlainWindow window(kOthers);
        SetWindowTransparency(window.get(), 225, 0xFF00FF);
        EXPECT_EQ(GetWindowLongA(window.get(), GWL_EXSTYLE), WS_EX_LAYERED);
    }
    {
        PlainWindow window(kOthers);
        SetWindowTransparency(window.get(), 225, std::nullopt, true);
        EXPECT_EQ(GetWindowLongA(window.get(), GWL_EXSTYLE), kOthers | WS_EX_TRANSPARENT | WS_EX_LAYERED);
    }
    // Not a window: nothing happens, nothing breaks.
    SetWindowTransparency(reinterpret_cast<HWND>(0x7FFF0), 225, 0xFF00FF);
}

DWORD WINAPI Idle(void*) { return 0; }
// Hands the parameter back as the exit code, which the test can read once the thread has ended.
DWORD WINAPI EchoParameter(void* p) { return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(p)); }

TEST(StartThread, WithoutTheOutParameterNoHandleStaysOpen) {
    const DWORD before = HandleCount();
    // A running process holds handles, so a count of 0 would be no usable count and the comparison
    // at the end would prove nothing.
    ASSERT_NE(before, 0u);
    for (int i = 0; i < 30; ++i) EXPECT_NE(StartThread(Idle), 0u);
    // The threads end on their own time; the pause lets them finish before the count is taken
    // again.
    Sleep(100);
    // At most, not equal: handles that the process held for other reasons may have closed
    // meanwhile. One leaked handle for each start would add 30.
    EXPECT_LE(HandleCount(), before);
}

TEST(StartThread, WithTheOutParameterTheCallerOwnsAValidHandle) {
    HANDLE thread = nullptr;
    const DWORD before = HandleCount();
    const DWORD id = StartThread(EchoParameter, 77, &thread);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(HandleCount(), before + 1);  // the count the other tests rely on does see handles
    EXPECT_EQ(GetThreadId(thread), id);
    // Until the thread has ended, GetExitCodeThread gives STILL_ACTIVE (259) and not the 77 passed
    // in, so the wait must come first.
    ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 77u);
    CloseHandle(thread);
}

// Thirty rounds make a leak in any one of the three calls stand out as 30 extra handles. The last
// call covers the path on which no process can be opened.
TEST(TrimWorkingSet, OwnProcessByEitherIdLeavesNoHandleOpen) {
    const DWORD before = HandleCount();
    for (int i = 0; i < 30; ++i) {
        TrimWorkingSet(-1);
        TrimWorkingSet(static_cast<std::int32_t>(GetCurrentProcessId()));
        TrimWorkingSet(0x7FFFFFF0);  // no such process
    }
    EXPECT_EQ(HandleCount(), before);
}

// This test binary started suspended, so that nothing of its own opens or closes a handle while it
// is counted; ended with its owner.
class SuspendedCopy {
public:
    // The path is quoted because it may contain blanks. A failed start leaves info_ zeroed, so
    // process() gives null and the destructor has nothing to end.
    SuspendedCopy() {
        char self[MAX_PATH] = "";
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        std::string commandLine = std::string("\"") + self + "\" --gtest_list_tests";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                            &startup, &info_))
            info_ = {};
    }
    ~SuspendedCopy() {
        if (!info_.hProcess) return;
        TerminateProcess(info_.hProcess, 0);
        // TerminateProcess only begins the end of the process; the wait lets it finish before the
        // handles are given up.
        WaitForSingleObject(info_.hProcess, 5000);
        CloseHandle(info_.hThread);
        CloseHandle(info_.hProcess);
    }
    // A second owner of the same PROCESS_INFORMATION would close both handles again.
    SuspendedCopy(const SuspendedCopy&) = delete;
    SuspendedCopy& operator=(const SuspendedCopy&) = delete;
    HANDLE process() const { return info_.hProcess; }
    DWORD id() const { return info_.dwProcessId; }

private:
    PROCESS_INFORMATION info_{};
};

// Closes a handle of that process from outside it. The copy is taken and closed here: given no
// process to take it, Wine closes nothing (Windows closes the handle then).
void CloseIn(HANDLE process, HANDLE value) {
    HANDLE copy = nullptr;
    if (DuplicateHandle(process, value, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_CLOSE_SOURCE | DUPLICATE_SAME_ACCESS))
        CloseHandle(copy);
}

// The count the leak checks rely on, in this process and in another: handles put there one by one,
// then every other one closed, so that the values still in use have gaps between them.
TEST(HandleCount, SeesEachHandleOpenedAndClosedInThisAndAnotherProcess) {
    const SuspendedCopy other;
    // Without the other process the second case would have a null handle and no valid id, so the
    // test stops here.
    ASSERT_TRUE(other.process());
    const struct {
        const char* what;
        HANDLE process;
        DWORD id;
    } cases[] = {{"this process", GetCurrentProcess(), GetCurrentProcessId()},
                 {"another process", other.process(), other.id()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DWORD before = process_counters::HandleCount(c.id);
        std::vector<HANDLE> placed;
        for (int i = 0; i < 40; ++i) {
            // This event lives for one pass only. What remains after the pass is the duplicate, so
            // each pass adds exactly one handle to the process under test, whichever it is.
            framework::UniqueHandle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
            HANDLE value = nullptr;
            ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), event.get(), c.process, &value, 0, FALSE,
                                        DUPLICATE_SAME_ACCESS));
            // The value has meaning only in the handle table of c.process, which is why CloseIn is
            // given the process along with it.
            placed.push_back(value);
        }
        EXPECT_EQ(process_counters::HandleCount(c.id), before + 40);
        // Even places 0 to 38 are 20 handles, which leaves before + 20; the odd places below are
        // the other 20 and bring the count back to before.
        for (std::size_t i = 0; i < placed.size(); i += 2)
            CloseIn(c.process, placed[i]);
        EXPECT_EQ(process_counters::HandleCount(c.id), before + 20);
        for (std::size_t i = 1; i < placed.size(); i += 2)
            CloseIn(c.process, placed[i]);
        EXPECT_EQ(process_counters::HandleCount(c.id), before);
    }
}

TEST(WindowHelpers, ProcessOfAWindowAndWindowTests) {
    PlainWindow window(0, "Quorvel helper probe 3171");
    // Null and a value that belongs to no window both have to give -1, which cannot be mistaken
    // for the id of this process.
    EXPECT_EQ(GetWindowProcessId(nullptr), -1);
    EXPECT_EQ(GetWindowProcessId(reinterpret_cast<HWND>(0x7FFF0)), -1);
    EXPECT_EQ(GetWindowProcessId(window.get()), static_cast<std::int32_t>(GetCurrentProcessId()));
    EXPECT_TRUE(WindowExists(window.get()));
    EXPECT_FALSE(WindowExists(nullptr));
}

TEST(WindowHelpers, FindTopWindowFindsByClassAndTitleAndOtherwiseGivesZero) {
    PlainWindow window(0, "Quorvel helper probe 3172");
    // The window was created as "STATIC" and is looked up as "Static": window class names are
    // matched without regard to case.
    EXPECT_EQ(FindTopWindow(nullptr, nullptr, "Static", "Quorvel helper probe 3172"), window.get());
    EXPECT_EQ(FindTopWindow(nullptr, nullptr, nullptr, "Quorvel helper probe 3172"), window.get());
    // The only match is itself the second argument here, and the search must pass it over and find
    // nothing.
    EXPECT_EQ(FindTopWindow(nullptr, window.get(), nullptr, "Quorvel helper probe 3172"), nullptr);
    EXPECT_EQ(FindTopWindow(nullptr, nullptr, "QuorvelNoSuchClass", nullptr), nullptr);
    EXPECT_EQ(FindTopWindow(nullptr, nullptr, "Static", "no such title at all"), nullptr);
}

}  // namespace
