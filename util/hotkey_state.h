#pragma once
// The hotkey registry's decisions, as plain functions of key samples: an entry's state step and the
// tests of its modifiers and second key. No Windows header, so the host build checks them too.

#include <array>
#include <cstdint>

// The asynchronous state of keys 1..255 at one moment (index 0 unused): negative down, 0 up,
// positive up but pressed since an earlier query.
using KeySnapshot = std::array<std::int16_t, 256>;

// The virtual key a key code names: the low byte of its magnitude (0 names no key).
std::uint8_t KeyOfCode(std::int32_t keyCode);

struct HotkeyStep {
    std::uint8_t state;
    bool fires;  // the press counts: the modifier and second-key tests decide whether the callback runs
};
// An entry's next state (0, 1, 2 or 88) from its key's sample; a negative key code fires on release.
HotkeyStep StepHotkeyState(std::uint8_t state, std::int16_t sample, std::int32_t keyCode);

// The modifiers held in a snapshot: 1 Alt, 2 Ctrl, 4 Shift, 8 the left Windows key (not the right).
std::int32_t HeldModifiers(const KeySnapshot& keys);
// Whether a firing entry runs its callback: exactly its modifiers held and its second key, if it
// names one, already down.
bool HotkeyConditionsMet(std::int32_t modifiers, std::int32_t secondKey, const KeySnapshot& keys);
