#pragma once
// The keys Quorvel owns, which no pick may take: the game's W, which Quorvel presses itself
// (game_client::kCardCycleKey); F8, which takes the calibration's card point; and the modifiers, since
// a pick fires only while none is held (IsModifierKey, util/hotkey_state.h). The settings' refusals,
// the hotkeys and the texts take them from here. Portable: no Windows header.

#include <cstdint>

#include "card/game_client_contract.h"
#include "util/hotkey_state.h"

inline constexpr std::uint8_t kTakePointKey = 0x77;
inline constexpr char kTakePointKeyName[] = "F8";  // as the texts name it
