/*
 * Starts the tool and the practice client as processes of their own and judges them from outside,
 * by window messages, thread counts, the client's log and recorded W presses. StartTool comes
 * first, because it stores the idle thread count that ThreadsBackToIdle later waits for. The two
 * methods that read locks also need StartClient: they press a key in the client's window and then
 * read the client's log through reader_.
 */
#include "endurance_fixture.h"

#include <string>

#include "support/process_counters.h"

using practice::Card;

namespace {

// How long the tool is given after start-up for its threads to settle: the docking monitor starts
// in the created handler, but the system may add or end a thread of its own just after.
constexpr DWORD kSettleMs = 300;

// The class "#32770" is the system's own for dialogs, message boxes included. A longer class name
// is cut to 15 characters and so cannot match by accident.
BOOL CALLBACK FindVisibleDialog(HWND window, LPARAM found) {
    char className[16] = "";
    GetClassNameA(window, className, sizeof className);
    if (IsWindowVisible(window) && lstrcmpA(className, "#32770") == 0) {
        *reinterpret_cast<bool*>(found) = true;
        // Ends the enumeration at the first match. EnumWindows then returns FALSE as well, so the
        // caller reads the flag and not that result.
        return FALSE;
    }
    return TRUE;
}

}  // namespace

void ReleaseKeys() {
    for (BYTE key : {BYTE('1'), BYTE('2'), BYTE('3'), BYTE('W'), BYTE(VK_SHIFT), BYTE(VK_CONTROL), BYTE(VK_MENU)})
        practice::KeyUp(key);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
}

bool ADialogIsShowing() {
    bool found = false;
    EnumWindows(FindVisibleDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

void Endurance::TearDown() { ReleaseKeys(); }

void Endurance::StartTool() {
    tool_ = practice::StartTool();
    ASSERT_TRUE(tool_) << "Quorvel.exe did not start beside the test";
    practice::Wait(kSettleMs);
    idleThreads_ = ToolThreads();
    ASSERT_GT(idleThreads_, 0);
}

void Endurance::StartClient() {
    client_ = practice::StartPracticeClient(kCycleMs, log_.path());
    ASSERT_TRUE(client_) << "QuorvelPractice.exe did not start beside the test";
    ASSERT_TRUE(practice::BringToForeground(client_->window));
}

// WM_NULL asks nothing of the window, so a reply only proves that its thread still handles
// messages. A hung window ends the wait before the 5 seconds are up.
bool Endurance::ToolAnswers() const {
    DWORD_PTR answer = 0;
    return tool_->process.Running() &&
           SendMessageTimeoutA(tool_->window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer) != 0;
}

std::string Endurance::ToolState() {
    if (tool_->process.Running()) return "Quorvel.exe runs with " + std::to_string(ToolThreads()) + " threads";
    const auto code = tool_->process.WaitForExit(0);
    return "Quorvel.exe ended with exit code " + (code ? std::to_string(*code) : std::string("unknown"));
}

int Endurance::ToolThreads() const { return process_counters::ThreadCount(tool_->process.id()); }

bool Endurance::ThreadsBackToIdle(DWORD timeoutMs) const {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    // The match is exact: fewer threads than when idle also count as not back.
    while (ToolThreads() != idleThreads_) {
        if (GetTickCount64() >= deadline) return false;
        practice::Wait(20);
    }
    return true;
}

std::optional<std::vector<Card>> Endurance::LocksOfArmedWatches() {
    EXPECT_TRUE(practice::BringToForeground(client_->window));
    reader_.SkipToEnd();
    std::vector<Card> locks;
    // Yellow and red can be armed, and each locks once: a third lock means a watch did not stop.
    for (int cycle = 0; cycle < 3; ++cycle) {
        practice::PressKey('W');
        const auto lock = reader_.NextLock(3 * kCycleMs + 1000);
        if (!lock) {
            // The lock this W brings is read here too, so it is not left to be taken for a lock by
            // the tool.
            practice::PressKey('W');
            reader_.NextLock(1000);
            return locks;
        }
        locks.push_back(lock->card);
        practice::Wait(kBetweenPicksMs);
    }
    return std::nullopt;
}

void Endurance::ExpectEachPickLocksItsCard() {
    for (Card card : {Card::Yellow, Card::Red, Card::Blue}) {
        SCOPED_TRACE(practice::CardName(card));
        EXPECT_TRUE(practice::BringToForeground(client_->window));
        // Locks logged before this pick must be passed over, or the oldest would be taken for its
        // result.
        reader_.SkipToEnd();
        practice::PressKey(practice::HotkeyFor(card));
        const auto lock = reader_.NextLock(kLockTimeoutMs);
        ASSERT_TRUE(lock) << "no lock; the client logged:\n" << log_.Contents();
        EXPECT_EQ(lock->card, card);
        practice::Wait(kBetweenPicksMs);
    }
}

void Endurance::ExpectNoFurtherPresses(const KeyRecorder& recorder, DWORD quietMs) {
    const std::size_t before = recorder.wPresses().size();
    practice::Wait(quietMs);
    EXPECT_EQ(recorder.wPresses().size(), before) << "a watch went on pressing W";
}
