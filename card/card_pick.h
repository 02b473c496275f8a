#pragma once
// The three card picks, and the sampler whose signature they watch (card/card_sampler.h).

#include <windows.h>

#include "card/card_sampler.h"
#include "card/followed_cycle.h"
#include "card/pick_rule.h"
#include "framework/component.h"

// The picks' watch timers, handed over by the window that holds them when it binds its components
// (UI thread, before any pick starts; again for each new window). The picks then read the samples
// while a watch is armed or the cycle they follow runs, and the sampler reads the screen only then.
struct WatchTimers {
    framework::Component yellow, red, blue;
};
void UseWatchTimers(const WatchTimers& timers);

// Hotkey callbacks (new thread per press): disarm the other two watches (the latest key is the
// player's intent) and arm the pick's watch timer at 100 ms for the running card cycle. Inside a
// cycle they press no W, since that W would lock whatever shows; outside one they press W first,
// which starts a cycle when the game client is in front. While a cycle may run unseen (no card shown at
// a point not proven) they press nothing and arm nothing.
DWORD WINAPI StartYellowPick(void* hotkeyId);
DWORD WINAPI StartRedPick(void* hotkeyId);
DWORD WINAPI StartBluePick(void* hotkeyId);

// The watch timers' ticks (时钟2, 时钟4, 时钟3): when the rule holds, stop the timer and press W;
// a watch stops without a press when the cycle it was armed for has ended, when a later start has
// disarmed it, or when it has not locked within the settings' watch timeout; every tick trims the
// working set.
void OnYellowWatchTick();
void OnRedWatchTick();
void OnBlueWatchTick();
