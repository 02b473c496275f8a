#pragma once
// What the tool has to tell the player of a game window it finds: a game that runs with higher rights
// than Quorvel (Windows then keeps Quorvel from reading the keys the game gets and from sending keys
// to it, without a word), and a card point outside the game's client area (no card ever locks).
// Portable: the system's answers come in as plain values.

#include <cstdint>
#include <optional>

#include "card/game_client_contract.h"
#include "util/win_values.h"

// What the game's window made of a message of ours, from the system's error for it: taken by its window
// procedure, refused by Windows with access denied (User Interface Privilege Isolation: the game runs
// with higher rights than Quorvel, which then can neither see the keys the game gets nor send it any),
// or no answer yet (its thread busy or hung, as while the game loads; the window gone), to be asked
// again at a later sample.
enum class GameAnswer { Taken, Blocked, NotYet };

GameAnswer JudgeGameAnswer(DWORD error);

// True when the client point lies within a client area of that size; no point lies in none.
bool PointInClient(std::optional<game_client::ClientPoint> point, SIZE client);

// The game windows seen so far. Each sample notes the window it found: its window is asked whether it
// is blocked from us at each sample until it has answered (taken or blocked), and the point is judged once per window and again when its client's size changes. A size of
// 0 (a minimised client) says nothing of the point, and window 0 (no client) nothing at all.
class GameWindowNotes {
public:
    struct News {
        bool askBlocked = false;
        bool pointOutside = false;
    };
    News Note(std::uintptr_t window, SIZE client, std::optional<game_client::ClientPoint> point);
    // The window's answer to the question that Note asked for: once answered, it is not asked again.
    void NoteAnswer(std::uintptr_t window, GameAnswer answer);

private:
    std::uintptr_t rightsAnsweredBy_ = 0;
    std::uintptr_t pointJudgedIn_ = 0;
    SIZE judgedClient_{0, 0};
};
