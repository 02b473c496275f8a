#include "card/game_window_check.h"

#include "util/window_helpers.h"

namespace {

// The sampling thread's own: no other thread notes windows.
GameWindowNotes notes;

RightsNews AskGameRights(HWND window) {
    IntegrityAnswer game, own;
    game.error = QueryWindowIntegrity(window, game.level);
    own.error = QueryOwnIntegrity(own.level);
    return JudgeGameRights(game, own);
}

}  // namespace

void NoteGameWindow(HWND window, SIZE client, std::optional<game_client::ClientPoint> point) {
    const GameWindowNotes::News news = notes.Note(reinterpret_cast<std::uintptr_t>(window), client, point);
    if (news.askRights) {
        const RightsNews rights = AskGameRights(window);
        if (rights != RightsNews::None) framework::ShowPlayerMessage(GameRightsMessage(rights));
    }
    if (news.pointOutside) framework::ShowPlayerMessage(PointOutsideClientMessage(point, client));
}
