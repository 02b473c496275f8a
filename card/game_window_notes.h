#pragma once
// What the tool has to tell the player of a game window it finds: a game that runs with higher rights
// than Quorvel (Windows then keeps Quorvel from reading the keys the game gets and from sending keys
// to it, without a word), and a card point outside the game's client area (no card ever locks).
// Portable: the system's answers come in as plain values.

#include <cstdint>
#include <optional>

#include "card/game_client_contract.h"
#include "util/win_values.h"

// The integrity level of a process (the last sub-authority of its token's mandatory label, such as
// 0x2000 for medium and 0x3000 for high), or the system's error when it would not say.
struct IntegrityAnswer {
    DWORD level = 0;
    DWORD error = 0;  // 0: answered
};

enum class RightsNews {
    None,
    GameRunsHigher,     // the game's level is above ours: start Quorvel as administrator too
    GameMayRunHigher,   // the question about the game was refused with access denied
};

RightsNews JudgeGameRights(const IntegrityAnswer& game, const IntegrityAnswer& own);

// True when the client point lies within a client area of that size; no point lies in none.
bool PointInClient(std::optional<game_client::ClientPoint> point, SIZE client);

// The game windows seen so far. Each sample notes the window it found: the rights are asked once per
// window, and the point is judged once per window and again when its client's size changes. A size of
// 0 (a minimised client) says nothing of the point, and window 0 (no client) nothing at all.
class GameWindowNotes {
public:
    struct News {
        bool askRights = false;
        bool pointOutside = false;
    };
    News Note(std::uintptr_t window, SIZE client, std::optional<game_client::ClientPoint> point);

private:
    std::uintptr_t rightsAskedOf_ = 0;
    std::uintptr_t pointJudgedIn_ = 0;
    SIZE judgedClient_{0, 0};
};
