#include "card/game_window_notes.h"

namespace {

// ERROR_ACCESS_DENIED, kept here so that the unit needs no Windows header.
constexpr DWORD kAccessDenied = 5;

}  // namespace

RightsNews JudgeGameRights(const IntegrityAnswer& game, const IntegrityAnswer& own) {
    if (game.error == kAccessDenied) return RightsNews::GameMayRunHigher;
    // Any other refusal (the process gone meanwhile) and a level of our own unknown say nothing.
    if (game.error != 0 || own.error != 0) return RightsNews::None;
    return game.level > own.level ? RightsNews::GameRunsHigher : RightsNews::None;
}

bool PointInClient(std::optional<game_client::ClientPoint> point, SIZE client) {
    return point && point->x >= 0 && point->y >= 0 && point->x < client.cx && point->y < client.cy;
}

GameWindowNotes::News GameWindowNotes::Note(std::uintptr_t window, SIZE client,
                                            std::optional<game_client::ClientPoint> point) {
    News news;
    if (window == 0) return news;
    if (window != rightsAskedOf_) {
        rightsAskedOf_ = window;
        news.askRights = true;
    }
    const bool sized = client.cx > 0 && client.cy > 0;
    const bool judged = window == pointJudgedIn_ && client.cx == judgedClient_.cx && client.cy == judgedClient_.cy;
    if (sized && !judged) {
        pointJudgedIn_ = window;
        judgedClient_ = client;
        news.pointOutside = !PointInClient(point, client);
    }
    return news;
}
