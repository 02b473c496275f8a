/*
 * Finds the game's top-level window by the contract's class and title together.
 */
#include "card/game_client_window.h"

#include "card/game_client_contract.h"
#include "util/window_helpers.h"

HWND FindGameClient() {
    return FindTopWindow(nullptr, nullptr, game_client::kWindowClass, game_client::kWindowTitle);
}
