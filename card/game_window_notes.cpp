/*
 * Decides, for each window noted, whether to ask it about its rights and whether to warn of its
 * card point. Note compares the window with the last one that answered and the last one judged.
 * NoteAnswer must follow a Note that asked, or the next sample asks again.
 */
#include "card/game_window_notes.h"

namespace {

// ERROR_ACCESS_DENIED, kept here so that the unit needs no Windows header.
constexpr DWORD kAccessDenied = 5;

}  // namespace

GameAnswer JudgeGameAnswer(DWORD error) {
    if (error == 0) return GameAnswer::Taken;
    return error == kAccessDenied ? GameAnswer::Blocked : GameAnswer::NotYet;
}

// The right and bottom edges are outside: in a 1600 x 900 client, x = 1599 passes and x = 1600
// does not.
bool PointInClient(std::optional<game_client::ClientPoint> point, SIZE client) {
    return point && point->x >= 0 && point->y >= 0 && point->x < client.cx && point->y < client.cy;
}

GameWindowNotes::News GameWindowNotes::Note(std::uintptr_t window, SIZE client,
                                            std::optional<game_client::ClientPoint> point) {
    News news;
    if (window == 0) return news;
    news.askBlocked = window != rightsAnsweredBy_;
    const bool sized = client.cx > 0 && client.cy > 0;
    const bool judged = window == pointJudgedIn_ && client.cx == judgedClient_.cx && client.cy == judgedClient_.cy;
    if (sized && !judged) {
        // Remembered whatever the verdict, so a point outside is reported once and not at each
        // sample.
        pointJudgedIn_ = window;
        judgedClient_ = client;
        news.pointOutside = !PointInClient(point, client);
    }
    return news;
}

void GameWindowNotes::NoteAnswer(std::uintptr_t window, GameAnswer answer) {
    if (answer != GameAnswer::NotYet) rightsAnsweredBy_ = window;
}
