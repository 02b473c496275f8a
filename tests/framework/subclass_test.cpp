// Chained window procedures: taken off in any order, the rest of the chain keeps its order and its
// window's own procedure at the bottom.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "framework/subclass.h"

namespace {

// Each test puts chained procedures on a real window that is never shown and sends it a probe
// message. A procedure that acts adds its letter to one shared string and then hands the message
// on, so the string spells the chain from the outermost procedure down to the window's own. The
// tests compare that string after putting procedures on and taking them off. It is cleared before
// each probe and used on one thread, so it needs no lock.
constexpr UINT kProbe = WM_APP + 7;
std::string seen;  // who saw the probe, outermost first; '0' is the window's own procedure

template <char name>
LRESULT CALLBACK Chained(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A procedure taken off beneath a foreign one is still called. This check keeps it from adding
    // its letter then, while the message still goes on below.
    if (message == kProbe && framework::SubclassIsOn(hwnd, Chained<name>)) seen += name;
    return framework::CallBeneath(Chained<name>, hwnd, message, wParam, lParam);
}

LRESULT CALLBACK OwnProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kProbe) seen += '0';
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A procedure with no check of its own: it shows every call the chain makes of it.
LRESULT CALLBACK Unchecked(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kProbe) seen += 'u';
    return framework::CallBeneath(Unchecked, hwnd, message, wParam, lParam);
}

WNDPROC foreignBeneath = nullptr;
LRESULT CALLBACK Foreign(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kProbe) seen += 'F';
    // The value came from SetWindowLongA and may be a handle rather than a code address, so it has
    // to go through CallWindowProcA and cannot be called directly.
    return CallWindowProcA(foreignBeneath, hwnd, message, wParam, lParam);
}

class ChainedWindow {
public:
    ChainedWindow() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = OwnProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"QuorvelSubclassTest";
        // Runs again for every window; later calls fail because the class already exists, and the
        // first registration goes on serving.
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(0, L"QuorvelSubclassTest", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    }
    ~ChainedWindow() { DestroyWindow(window_); }
    ChainedWindow(const ChainedWindow&) = delete;
    ChainedWindow& operator=(const ChainedWindow&) = delete;

    HWND get() const { return window_; }
    std::string Probe() const {
        seen.clear();
        SendMessageW(window_, kProbe, 0, 0);
        return seen;
    }

private:
    HWND window_ = nullptr;
};

const std::array<WNDPROC, 4> kProcedures{Chained<'a'>, Chained<'b'>, Chained<'c'>, Chained<'d'>};

TEST(Subclass, RemovedInEveryOrderTheOthersKeepTheirOrder) {
    // next_permutation stops after the last sorted order, so starting sorted is what covers all 24
    // orders.
    std::array<int, 4> order{0, 1, 2, 3};
    do {
        const ChainedWindow window;
        ASSERT_TRUE(window.get());
        for (WNDPROC procedure : kProcedures) ASSERT_TRUE(framework::Subclass(window.get(), procedure));
        std::string expected = "dcba0";
        ASSERT_EQ(window.Probe(), expected);
        for (int index : order) {
            framework::RemoveSubclass(window.get(), kProcedures[index]);
            // With the order 1, 0, 2, 3 the expected text goes from dcba0 to dca0, dc0, d0 and 0.
            std::erase(expected, static_cast<char>('a' + index));
            EXPECT_EQ(window.Probe(), expected) << "removed in the order " << order[0] << order[1] << order[2] << order[3];
        }
        EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window.get(), GWLP_WNDPROC)), &OwnProcedure);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(Subclass, PutOnTwiceItRunsOnceAndPutOnAgainItIsOutermost) {
    const ChainedWindow window;
    EXPECT_TRUE(framework::Subclass(window.get(), Chained<'a'>));
    EXPECT_FALSE(framework::Subclass(window.get(), Chained<'a'>));
    EXPECT_TRUE(framework::Subclass(window.get(), Chained<'b'>));
    EXPECT_EQ(window.Probe(), "ba0");
    framework::RemoveSubclass(window.get(), Chained<'a'>);
    EXPECT_TRUE(framework::Subclass(window.get(), Chained<'a'>));
    EXPECT_EQ(window.Probe(), "ab0");
    EXPECT_EQ(framework::ProcedureBeneath(window.get(), Chained<'a'>), Chained<'b'>);
}

TEST(Subclass, BeneathAProcedureNotOursItStaysAndOnlyHandsOn) {
    const ChainedWindow window;
    framework::Subclass(window.get(), Chained<'a'>);
    foreignBeneath =
        reinterpret_cast<WNDPROC>(SetWindowLongA(window.get(), GWL_WNDPROC, reinterpret_cast<LONG>(&Foreign)));
    framework::Subclass(window.get(), Chained<'b'>);
    EXPECT_EQ(window.Probe(), "bFa0");

    // The foreign procedure has saved the way to this one, so it cannot be unlinked; it stays in
    // the chain, switched off.
    framework::RemoveSubclass(window.get(), Chained<'a'>);
    EXPECT_FALSE(framework::SubclassIsOn(window.get(), Chained<'a'>));
    EXPECT_EQ(window.Probe(), "bF0");
    framework::RemoveSubclass(window.get(), Chained<'b'>);
    EXPECT_EQ(window.Probe(), "F0");
    // Read with the ANSI call that set it; the wide call could return a conversion handle instead
    // of the address.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongA(window.get(), GWL_WNDPROC)), &Foreign);
    // Put on again, it acts where it still is.
    EXPECT_TRUE(framework::Subclass(window.get(), Chained<'a'>));
    EXPECT_EQ(window.Probe(), "Fa0");
}

// Taken off beneath a procedure not ours, which then takes itself off: the window's procedure is one
// of ours that is off, and one put on above it passes it by.
TEST(Subclass, AProcedureThatIsOffIsPassedByWhereTheChainCallsIt) {
    const ChainedWindow window;
    const auto own = reinterpret_cast<WNDPROC>(GetWindowLongA(window.get(), GWL_WNDPROC));
    framework::Subclass(window.get(), Unchecked);
    foreignBeneath =
        reinterpret_cast<WNDPROC>(SetWindowLongA(window.get(), GWL_WNDPROC, reinterpret_cast<LONG>(&Foreign)));
    framework::RemoveSubclass(window.get(), Unchecked);
    SetWindowLongA(window.get(), GWL_WNDPROC, reinterpret_cast<LONG>(foreignBeneath));
    framework::Subclass(window.get(), Chained<'b'>);
    EXPECT_EQ(window.Probe(), "b0");
    EXPECT_EQ(framework::ProcedureBeneath(window.get(), Chained<'b'>), own);
}

TEST(Subclass, NotAWindowOfThisProcessIsLeftAlone) {
    EXPECT_FALSE(framework::Subclass(reinterpret_cast<HWND>(0x7ffe), Chained<'a'>));
    EXPECT_FALSE(framework::Subclass(GetDesktopWindow(), Chained<'a'>));
    EXPECT_EQ(framework::ProcedureBeneath(GetDesktopWindow(), Chained<'a'>), nullptr);
}

TEST(Subclass, ADestroyedWindowsChainIsForgotten) {
    HWND destroyed = nullptr;
    {
        const ChainedWindow window;
        // The handle value is kept past the window's end and neither procedure is taken off first,
        // so destruction alone has to clear the chain.
        destroyed = window.get();
        framework::Subclass(destroyed, Chained<'a'>);
        framework::Subclass(destroyed, Chained<'b'>);
    }
    EXPECT_EQ(framework::ProcedureBeneath(destroyed, Chained<'a'>), nullptr);
    EXPECT_EQ(framework::ProcedureBeneath(destroyed, Chained<'b'>), nullptr);
}

}  // namespace
