// The window-object base: who owns the object on each path through a window's creation, and what a
// forged WM_NCCREATE can do to a window that has its object.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "framework/runtime.h"
#include "framework/window.h"
#include "framework/window_object.h"
#include "support/child_process.h"

namespace {

// A test object counts its constructions and destructions, records each message it handles and can
// refuse its window's creation at the stage chosen here. The tests give it to a window that then
// owns it, or let it own its window, and compare the counts and the record afterwards. One test
// sends a second creation message that names another object, which must never receive anything.
// The last refuses a form's creation through a hook, in a child process because the fatal-error
// path ends the process.
enum class Refusal { None, AtNcCreate, AtCreate };

// Reset by the tests that read them. One made and one gone means the object neither leaked nor was
// deleted twice.
int probesMade = 0;
int probesGone = 0;
constexpr UINT kProbeMessage = WM_APP + 40;
constexpr wchar_t kProbeClass[] = L"QuorvelProbeWindow";

class Probe : public framework::WindowObject<Probe> {
public:
    explicit Probe(Refusal refusal = Refusal::None) : refusal_(refusal) { ++probesMade; }
    ~Probe() { ++probesGone; }
    std::vector<UINT> seen;

private:
    // The base calls the private HandleMessage on the derived class, which needs this friendship.
    friend class framework::WindowObject<Probe>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        // Recorded before any refusal, so a refused message appears in the list too.
        seen.push_back(message);
        // FALSE here and -1 at WM_CREATE both make CreateWindowEx return null, but at WM_CREATE
        // the window already exists and is taken down again.
        if (message == WM_NCCREATE && refusal_ == Refusal::AtNcCreate) return FALSE;
        if (message == WM_CREATE && refusal_ == Refusal::AtCreate) return -1;
        return DefWindowProcW(window(), message, wParam, lParam);
    }
    Refusal refusal_;
};

framework::WindowCreation<wchar_t> ProbeCreation(const wchar_t* className = kProbeClass) {
    // Registers the probe class whatever name is asked for, so the case with an unknown name fails
    // because of that name alone.
    framework::WindowObject<Probe>::RegisterPlainClass(kProbeClass);
    framework::WindowCreation<wchar_t> creation;
    creation.className = className;
    creation.title = L"probe";
    creation.style = WS_POPUP;
    creation.place = {10, 10, 60, 60};
    return creation;
}

TEST(WindowObject, AWindowOwnsItsObjectOnEveryPathOfItsCreation) {
    struct Case {
        const char* name;
        const wchar_t* className;
        Refusal refusal;
        bool made;
    };
    const Case cases[] = {
        {"accepted", kProbeClass, Refusal::None, true},
        {"refused before WM_NCCREATE (no such class)", L"QuorvelNoSuchClass", Refusal::None, false},
        {"refused at WM_NCCREATE", kProbeClass, Refusal::AtNcCreate, false},
        {"refused at WM_CREATE", kProbeClass, Refusal::AtCreate, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        probesMade = probesGone = 0;
        // Ownership goes in with the unique_ptr; the returned pointer only observes and dangles
        // once the window is destroyed, so the record is read before that.
        Probe* probe = framework::WindowObject<Probe>::CreateOwned(std::make_unique<Probe>(c.refusal),
                                                                   ProbeCreation(c.className));
        ASSERT_EQ(probe != nullptr, c.made);
        if (probe) {
            ASSERT_TRUE(IsWindow(probe->window()));
            EXPECT_EQ(probe->seen.front(), static_cast<UINT>(WM_NCCREATE));
            EXPECT_EQ(probesGone, 0);
            DestroyWindow(probe->window());
        }
        EXPECT_EQ(probesMade, 1);
        EXPECT_EQ(probesGone, 1) << "deleted exactly once";
    }
}

TEST(WindowObject, AnObjectThatOwnsItsWindowOutlivesIt) {
    probesMade = probesGone = 0;
    {
        Probe probe;
        HWND hwnd = probe.CreateWindowFor(ProbeCreation());
        ASSERT_TRUE(IsWindow(hwnd));
        EXPECT_EQ(probe.window(), hwnd);
        DestroyWindow(hwnd);
        // The object lives on the stack, so the window's end must only detach it; deleting it here
        // would be an error.
        EXPECT_EQ(probe.window(), nullptr);
        EXPECT_EQ(probe.seen.back(), static_cast<UINT>(WM_NCDESTROY));
        EXPECT_EQ(probesGone, 0);
    }
    EXPECT_EQ(probesGone, 1);
}

// Another thread, or another program, sending WM_NCCREATE with an object of its choosing.
TEST(WindowObject, AForgedCreationMessageChangesNothing) {
    Probe real, forged;
    HWND hwnd = real.CreateWindowFor(ProbeCreation());
    ASSERT_TRUE(hwnd);
    CREATESTRUCTW creation{};
    // Stands where a real creation passes its parameter. If it were accepted, the window's later
    // messages would reach the forged object.
    creation.lpCreateParams = &forged;
    std::atomic<bool> sent{false};
    std::thread forger([&] {
        SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&creation));
        SendMessageW(hwnd, kProbeMessage, 0, 0);
        sent = true;
    });
    // A message sent from another thread waits until this thread handles it, so messages must run
    // before the join or both threads would block.
    while (!sent) {
        framework::HandlePendingMessages();
        Sleep(1);
    }
    forger.join();
    PostMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&creation));
    framework::HandlePendingMessages();
    EXPECT_TRUE(forged.seen.empty());
    EXPECT_EQ(forged.window(), nullptr);
    // The probe message followed the sent WM_NCCREATE and still reached the real object. It is
    // also the last entry, so the WM_NCCREATE posted after it left no trace.
    EXPECT_EQ(real.seen.back(), kProbeMessage);
    EXPECT_EQ(std::count(real.seen.begin(), real.seen.end(), static_cast<UINT>(WM_NCCREATE)), 1);
    DestroyWindow(hwnd);
}

// A form window whose creation is refused after WM_NCCREATE: the window has taken its object along
// by the time CreateWindowEx returns, and the fatal-error path follows. In a child: that path ends it.
WNDPROC formProcedure = nullptr;
// Refuses only WM_CREATE; the earlier WM_NCCREATE goes to the form's own procedure, so the object
// is already attached when creation fails.
LRESULT CALLBACK RefuseCreation(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) return -1;
    return CallWindowProcW(formProcedure, hwnd, message, wParam, lParam);
}
LRESULT CALLBACK SubclassForms(int code, WPARAM wParam, LPARAM lParam) {
    // The hook is called before the new window gets WM_NCCREATE, early enough for the replaced
    // procedure to see WM_CREATE. The class check leaves other windows alone, such as the message
    // box the error path shows.
    if (code == HCBT_CREATEWND) {
        wchar_t className[32] = {};
        GetClassNameW(reinterpret_cast<HWND>(wParam), className, 32);
        if (std::wstring(className) == L"QuorvelForm")
            formProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
                reinterpret_cast<HWND>(wParam), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RefuseCreation)));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

QUORVEL_CHILD(FormRefusedAfterCreationBegan) {
    // Limited to this thread, and installed before the form is made so that it sees that creation.
    SetWindowsHookExW(WH_CBT, SubclassForms, nullptr, GetCurrentThreadId());
    framework::WindowForm form;
    form.title = "refused";
    framework::CreateFromForm(form);
    return 0;  // not reached: the fatal-error path ends the process
}

TEST(FormWindowCreation, ARefusalAfterWmNcCreateTakesTheFatalErrorPathOnce) {
    const ChildResult child = RunChild("FormRefusedAfterCreationBegan");
    EXPECT_FALSE(child.timedOut);
    EXPECT_FALSE(child.crashDebuggerStarted);
    // The child returns 0 if creation comes back normally, so 1 shows that the error path ended
    // it.
    EXPECT_EQ(child.exitCode, 1u);
    EXPECT_EQ(child.messageBoxCount, 1);
    EXPECT_TRUE(TextSays(child.messageBoxText, "could not be created"));
}

}  // namespace
