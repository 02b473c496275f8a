#pragma once
// Every game window the sampler finds is looked at once for what would keep the picks from working
// there (card/game_window_notes.h), and the player is told without the sampling thread waiting.

#include <windows.h>

#include "card/game_window_notes.h"
#include "framework/runtime.h"

// Called with each sample's game client (0 when none) and the card point read there, always from the
// one thread that samples. For a window already seen it only reads the client's size.
void NoteGameWindow(HWND window, POINT point);

framework::PlayerMessage GameRightsMessage(RightsNews news);
framework::PlayerMessage PointOutsideClientMessage(POINT point, SIZE client);
