#pragma once
// The hotkey registry's decisions, as plain functions of key samples: an entry's state step and the
// tests of its modifiers and second key. No Windows header, so the host build checks them too.

#include <array>
#include <cstdint>

// Which keys a poll reads (index 1..255, index 0 unused): only those its decisions look at.
using KeySelection = std::array<bool, 256>;

// The four modifiers, read by every poll: an entry with no modifiers fires only while none is held.
KeySelection ModifierKeys();
// A key that holds one of them down: Shift, Ctrl and Alt (either side) and the left Windows key.
bool IsModifierKey(std::uint8_t key);
// Adds the keys an entry's decisions read: its key and its second key (a code whose low byte is 0
// names none).
void SelectEntryKeys(KeySelection& keys, std::int32_t keyCode, std::int32_t secondKey);

// The asynchronous state of keys 1..255 at one moment (index 0 unused): negative down, 0 up,
// positive up but pressed since an earlier query; 0 for a key the poll did not read.
using KeySnapshot = std::array<std::int16_t, 256>;

// The virtual key a key code names: the low byte of its magnitude (0 names no key).
std::uint8_t KeyOfCode(std::int32_t keyCode);

struct HotkeyStep {
    std::uint8_t state;
    bool fires;  // the press counts: the modifier and second-key tests decide whether the callback runs
};
// The state of an entry whose direct callback asked to be called again while the key stays down: the
// next sample that has it down fires, one that has it up ends the press.
inline constexpr std::uint8_t kAskedAgainWhileHeld = 3;
// An entry's next state (0, 1, 2, 3 or 88) from its key's sample; a negative key code fires on release.
HotkeyStep StepHotkeyState(std::uint8_t state, std::int16_t sample, std::int32_t keyCode);

// The modifiers held in a snapshot: 1 Alt, 2 Ctrl, 4 Shift, 8 the left Windows key (not the right).
std::int32_t HeldModifiers(const KeySnapshot& keys);
// Whether a firing entry runs its callback: exactly its modifiers held and its second key, if it
// names one, already down.
bool HotkeyConditionsMet(std::int32_t modifiers, std::int32_t secondKey, const KeySnapshot& keys);
