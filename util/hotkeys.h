#pragma once
// Global hotkeys by polling: a 10 ms thread timer of the UI thread reads all 255 key states and runs
// a routine when a registered key goes down (or, for a negative key code, comes up) with exactly the
// registered modifiers held. Nothing is registered with the system, so the key still reaches the game.

#include <windows.h>

#include <cstdint>
#include <vector>

using HotkeyCallback = DWORD(WINAPI*)(void* hotkeyId);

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
void ReleaseHotkeyRegistry();
