#pragma once
// Every game window the sampler finds is looked at for what would keep the picks from working
// there (card/game_window_notes.h), and the player is told without the sampling thread waiting for
// the player to read it.

#include <windows.h>

#include <optional>

#include "card/game_client_contract.h"
#include "card/game_window_notes.h"
#include "framework/runtime.h"

// Called with each sample's game client (0 when none), its client's size (0 x 0 when minimised) and
// the card point read there (none: the client is too small to give one) and whether it is Quorvel.ini's,
// always from the one thread
// that samples. A window that has answered whether it is blocked from us is not asked again; one that
// has not (busy, hung) is asked at each sample, waiting at most a tenth of a second.
void NoteGameWindow(HWND window, SIZE client, std::optional<game_client::ClientPoint> point, bool pointFromSettings);

framework::PlayerMessage GameBlockedMessage();
// A client too small to give a point has none to name. savedCalibration: the point is Quorvel.ini's,
// where a calibration saves it.
framework::PlayerMessage PointOutsideClientMessage(std::optional<game_client::ClientPoint> point, SIZE client,
                                                   bool savedCalibration);
