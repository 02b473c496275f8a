#pragma once
// Global hotkeys by polling: a 10 ms thread timer of the UI thread reads the states of the keys its
// entries look at (their keys, their second keys and the four modifiers) and runs a routine when a
// registered key goes down (or, for a negative key code, comes up) with exactly the registered
// modifiers held. Nothing is registered with the system, so the key still reaches the game.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/runtime.h"
#include "util/hotkey_state.h"

using HotkeyCallback = DWORD(WINAPI*)(void* hotkeyId);
// A direct callback's answer for a press it cannot judge yet (the tool's own key, say, still held).
inline constexpr DWORD kHotkeyAgainWhileHeld = 0x484C44;

struct HotkeyEntry {
    std::int32_t id = 0;  // 1000000 + position; 0 marks an inactive entry
    HotkeyCallback callback = nullptr;
    std::int32_t keyCode = 0;
    std::int32_t modifiers = 0;  // 1 Alt, 2 Ctrl, 4 Shift, 8 left Windows key
    std::int32_t secondKey = 0;
    std::uint8_t state = 0;  // 0, 1, 2 or 88
    bool directCall = false;
};

// The registry's entries, numbered from 1 in the order they were added; UI thread only.
extern std::vector<HotkeyEntry> HotkeyRegistry;

void CreateHotkeyRegistry();
// Frees the entries and stops the poll, which has nothing left to watch.
void ReleaseHotkeyRegistry();

// Registers a hotkey, or gives a registered one (same key code, modifiers and second key) the new
// callback and call mode. Returns its id, 0 when the key code's low byte is 0. The first entry starts
// the poll on the calling thread, every pollInterval ms (10 when 0 or less); a poll that the system
// will not start takes the fatal-error path, since no hotkey would ever work. A direct callback runs
// inside the poll; otherwise each firing runs it on a new thread, never waited for (a thread that
// cannot be made is tried again at the next poll). A direct callback that returns
// kHotkeyAgainWhileHeld is called again at the next poll that finds the key still down.
std::int32_t AddHotkey(HotkeyCallback callback, std::int32_t keyCode, std::int32_t modifiers = 0,
                       std::int32_t secondKey = 0, std::int32_t pollInterval = 0, bool directCall = false);

// One poll: each key the entries look at read once, then each entry judged on that snapshot.
void PollHotkeys();

// The keys the player will use, as that message names them (UI thread, before the first AddHotkey:
// the poll starts with the first key, before the others are added).
void NameHotkeysInUse(std::string chinese, std::string english);

// What the player is told when the poll cannot start: without it no key works, so the tool ends.
// keys: the names given above; empty when none were given.
framework::PlayerMessage HotkeyPollNotStartedMessage(DWORD error, const std::string& keysChinese,
                                                     const std::string& keysEnglish);
