#pragma once
// Quorvel.exe and the practice client driven from outside, as a player who is rough with them: what
// the endurance cases share.

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "support/key_recorder.h"
#include "tools/practice/practice_driver.h"

constexpr int kCycleMs = 500;
// Blue shows first, yellow last: a pick sees its card within one cycle of its first W.
constexpr DWORD kLockTimeoutMs = 3 * kCycleMs * 2 + 2000;
// A watch stops its timer only after its second W has gone up; players do not pick faster.
constexpr DWORD kBetweenPicksMs = 400;

class Endurance : public testing::Test {
protected:
    void TearDown() override;

    // The tool, started and answering, with its idle thread count taken.
    void StartTool();
    // The practice client, started with the case's log; it takes the focus.
    void StartClient();
    bool ToolAnswers() const;
    // For failure messages: whether the tool still runs, or how it ended.
    std::string ToolState();
    int ToolThreads() const;
    // True once the tool is back at the threads it had when idle.
    bool ThreadsBackToIdle(DWORD timeoutMs = 3000) const;
    // The card each armed yellow or red watch locks, one cycle of the client after another, until a
    // whole cycle goes by with no lock by the tool; that cycle is then ended with a W of the test's
    // own. None when the tool went on locking for more cycles than there are watches.
    std::optional<std::vector<practice::Card>> LocksOfArmedWatches();
    // Each hotkey in the client locks its own card.
    void ExpectEachPickLocksItsCard();
    // Asserts that no W reaches the recorder for a while: no watch goes on pressing.
    void ExpectNoFurtherPresses(const KeyRecorder& recorder, DWORD quietMs = 1500);

    // Declared first, so it outlives the processes that write it.
    practice::TemporaryFile log_{"qen"};
    practice::PracticeLogReader reader_{log_.path()};
    std::optional<practice::RunningTool> tool_;
    std::optional<practice::PracticeClient> client_;
    int idleThreads_ = 0;
};

// Every key a case may hold goes up again, so a failed case leaves no key down for the next.
void ReleaseKeys();
// True when a message box or an error dialog of any program is on the screen: nothing else runs
// beside these cases, so one there came from the tool or from Wine's crash handler.
bool ADialogIsShowing();
