#include "card/game_window_check.h"

#include "util/window_helpers.h"

namespace {

// The sampling thread's own: no other thread notes windows.
GameWindowNotes notes;

// A message of our own registering. Windows lets a few system messages through to a window of higher
// rights; one that the game has not opened its window to is blocked as our keys are. The game's window
// procedure hands it to DefWindowProc, which does nothing with it.
UINT Question() {
    static const UINT message = RegisterWindowMessageW(L"Quorvel.CanTheGameHearUs");
    return message;
}

// Long enough for a game that handles its messages between frames, short enough that a sample waits
// behind it only a little; a game that has not answered by then is asked again at a later sample.
constexpr UINT kAnswerWithinMs = 100;

}  // namespace

void NoteGameWindow(HWND window, SIZE client, std::optional<game_client::ClientPoint> point, bool pointFromSettings) {
    const GameWindowNotes::News news = notes.Note(reinterpret_cast<std::uintptr_t>(window), client, point);
    if (news.askBlocked) {
        const GameAnswer answer = JudgeGameAnswer(SendWithin(window, Question(), kAnswerWithinMs));
        notes.NoteAnswer(reinterpret_cast<std::uintptr_t>(window), answer);
        if (answer == GameAnswer::Blocked) framework::ShowPlayerMessage(GameBlockedMessage());
    }
    if (news.pointOutside) framework::ShowPlayerMessage(PointOutsideClientMessage(point, client, pointFromSettings));
}
