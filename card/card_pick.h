#pragma once
// The card colour sampler and the three card picks.

#include <windows.h>

#include <optional>
#include <string_view>

#include "card/game_client_contract.h"
#include "card/pick_rule.h"
#include "framework/text.h"

// Texts of the last sample; unset until the first tick, and an unset text reads as empty.
extern std::optional<framework::Text> redText;
extern std::optional<framework::Text> greenText;
extern std::optional<framework::Text> blueText;
// Red, green and blue of the card point in decimal, joined: written and read on the UI thread only.
extern std::optional<framework::Text> currentSignature;
// The same sample's channels, for comparisons with a tolerance; unset until the first tick.
extern std::optional<CardColour> currentSample;

// The game client's top-level window; 0 when it is not running.
HWND FindGameClient();

// The tick of 时钟5: reads the card point of the game client (the screen point itself when there is
// none) channel by channel, a fresh lookup for each, and publishes the signature once all three are in.
// The point is the active settings' one.
void SampleCardColor();
void BuildCardSignature();

// Hotkey callbacks (new thread per press): disarm the other two watches (the latest key is the
// player's intent) and arm the pick's watch timer at 100 ms for the running card cycle. Inside a
// cycle they press no W, since that W would lock whatever shows; outside one they press W first,
// which starts a cycle when the game client is in front.
DWORD WINAPI StartYellowPick(void* hotkeyId);
DWORD WINAPI StartRedPick(void* hotkeyId);
DWORD WINAPI StartBluePick(void* hotkeyId);

// The W key's hotkey callback, called inside the poll: a W that the player presses with the game
// client in front starts or ends a card cycle, as Quorvel's own do.
DWORD WINAPI FollowWKeyDown(void* hotkeyId);

// The watch timers' ticks (时钟2, 时钟4, 时钟3): when the rule holds, stop the timer and press W;
// a watch stops without a press when the cycle it was armed for has ended, when a later start has
// disarmed it, or when it has not locked within the settings' watch timeout; every tick trims the
// working set.
void OnYellowWatchTick();
void OnRedWatchTick();
void OnBlueWatchTick();

// Frees the sampler's texts that are set.
void ReleaseSamplerTexts();
