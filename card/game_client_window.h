#pragma once
// The game client's window as the contract names it (card/game_client_contract.h): the one lookup
// the sampler, the followed cycle, the calibration and the foreground rule make.

#include <windows.h>

// The game client's top-level window; 0 when it is not running.
HWND FindGameClient();
