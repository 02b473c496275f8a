#pragma once
// Every game window the sampler finds is looked at for what would keep the picks from working
// there (card/game_window_notes.h), and the player is told without the sampling thread waiting for
// the player to read it.

#include <windows.h>

#include "card/game_window_notes.h"
#include "framework/runtime.h"

// Called with each sample's game client (0 when none) and the card point read there, always from the
// one thread that samples. A window that has answered whether it is blocked from us is not asked again;
// one that has not (busy, hung) is asked at each sample, waiting at most a tenth of a second.
void NoteGameWindow(HWND window, POINT point);

framework::PlayerMessage GameBlockedMessage();
framework::PlayerMessage PointOutsideClientMessage(POINT point, SIZE client);
