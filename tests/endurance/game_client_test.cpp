// The game client minimised, moved half off the screen, covered, closed and opened again while the
// yellow and red watches are armed. Whatever the card point then shows, the tool goes on, no armed
// watch fires on what is not its card, a blue pick still locks at once and stops, and once the
// client is back the armed watches lock their cards and every pick works.
#include "endurance_fixture.h"

#include <functional>

#include "support/recording_window.h"
#include "tools/practice/practice_window.h"

using practice::Card;

namespace {

constexpr DWORD kTicksMs = 400;  // a few sampler and watch ticks

void MoveClient(HWND client, int left, int top) {
    // Asynchronous: the client's own thread moves it, and under Wine without a window manager a
    // window moved off the screen may keep that thread waiting.
    SetWindowPos(client, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
}

TEST_F(Endurance, TheClientComingAndGoingFiresNoWatchAndPicksWorkAfterwards) {
    StartTool();
    StartClient();
    RECT clientPlace{};
    GetWindowRect(client_->window, &clientPlace);
    POINT cardPoint{practice::PracticeLook{}.pointX, practice::PracticeLook{}.pointY};
    ClientToScreen(client_->window, &cardPoint);

    // The start presses land in the recorder, so the client stays at rest and its slot shows no card.
    KeyRecorder recorder;
    ASSERT_TRUE(practice::BringToForeground(recorder.window()));
    practice::PressKey('1');
    practice::PressKey('2');
    ASSERT_TRUE(recorder.WaitForPresses(2, 2000));

    std::optional<RecordingWindow> cover;
    const struct {
        const char* what;
        std::function<void()> apply, undo;
    } cases[] = {
        {"minimised", [&] { ShowWindowAsync(client_->window, SW_MINIMIZE); },
         [&] { ShowWindowAsync(client_->window, SW_RESTORE); }},
        {"half off the left edge", [&] { MoveClient(client_->window, -500, 0); },
         [&] { MoveClient(client_->window, clientPlace.left, clientPlace.top); }},
        {"card point off the right edge", [&] { MoveClient(client_->window, 1600 - cardPoint.x + clientPlace.left + 50, 0); },
         [&] { MoveClient(client_->window, clientPlace.left, clientPlace.top); }},
        {"card point below the screen", [&] { MoveClient(client_->window, 0, 400); },
         [&] { MoveClient(client_->window, clientPlace.left, clientPlace.top); }},
        {"covered by another window",
         [&] { cover.emplace(RECT{cardPoint.x - 100, cardPoint.y - 100, cardPoint.x + 100, cardPoint.y + 50},
                             WS_EX_TOPMOST); },
         [&] { cover.reset(); }},
        {"closed", [&] { client_.reset(); }, [&] { StartClient(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.apply();
        practice::Wait(kTicksMs);
        ASSERT_TRUE(practice::BringToForeground(recorder.window()));
        // Blue takes anything that is neither yellow nor red: one W to start, one to lock, no more.
        const std::size_t before = recorder.wPresses().size();
        practice::PressKey('3');
        EXPECT_TRUE(recorder.WaitForPresses(before + 2, 2000));
        ExpectNoFurtherPresses(recorder, kTicksMs);
        EXPECT_EQ(recorder.wPresses().size(), before + 2);
        ASSERT_TRUE(ToolAnswers()) << ToolState();
        c.undo();
        practice::Wait(kTicksMs);
    }

    // The first blue pick disarmed the red watch (the latest key is the player's intent), so
    // none is left to lock a card.
    const auto locks = LocksOfArmedWatches();
    ASSERT_TRUE(locks) << "the tool went on locking cards; the client logged:\n" << log_.Contents();
    EXPECT_TRUE(locks->empty());
    ExpectEachPickLocksItsCard();
    EXPECT_TRUE(ThreadsBackToIdle());
}

}  // namespace
