#include "card/game_window_check.h"

#include "util/window_helpers.h"

namespace {

// The sampling thread's own: no other thread notes windows.
GameWindowNotes notes;

SIZE ClientSize(HWND window) {
    RECT client{};
    // A minimised client has no size to judge the point by.
    if (IsIconic(window) || !GetClientRect(window, &client)) return {0, 0};
    return {client.right - client.left, client.bottom - client.top};
}

RightsNews AskGameRights(HWND window) {
    IntegrityAnswer game, own;
    game.error = QueryWindowIntegrity(window, game.level);
    own.error = QueryOwnIntegrity(own.level);
    return JudgeGameRights(game, own);
}

}  // namespace

void NoteGameWindow(HWND window, POINT point) {
    const SIZE client = window ? ClientSize(window) : SIZE{0, 0};
    const GameWindowNotes::News news = notes.Note(reinterpret_cast<std::uintptr_t>(window), client, point);
    if (news.askRights) {
        const RightsNews rights = AskGameRights(window);
        if (rights != RightsNews::None) framework::ShowPlayerMessage(GameRightsMessage(rights));
    }
    if (news.pointOutside) framework::ShowPlayerMessage(PointOutsideClientMessage(point, client));
}
