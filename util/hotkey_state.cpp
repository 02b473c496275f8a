#include "util/hotkey_state.h"

namespace {

constexpr std::uint8_t kIdle = 0;
constexpr std::uint8_t kDown = 1;
constexpr std::uint8_t kReleased = 2;
constexpr std::uint8_t kUsed = 88;

// Virtual keys of the modifiers: VK_MENU, VK_CONTROL, VK_SHIFT, VK_LWIN.
constexpr int kAltKey = 0x12, kCtrlKey = 0x11, kShiftKey = 0x10, kLeftWindowsKey = 0x5B;

bool IsDown(std::int16_t sample) { return sample < 0; }

}  // namespace

std::uint8_t KeyOfCode(std::int32_t keyCode) {
    const auto bits = static_cast<std::uint32_t>(keyCode);
    const std::uint32_t magnitude = keyCode < 0 ? 0u - bits : bits;
    return static_cast<std::uint8_t>(magnitude & 0xFF);
}

bool IsModifierKey(std::uint8_t key) {
    // The left and right keys of Shift, Ctrl and Alt (VK_LSHIFT to VK_RMENU) hold their modifier down.
    constexpr std::uint8_t kLeftShiftKey = 0xA0, kRightAltKey = 0xA5;
    return key == kAltKey || key == kCtrlKey || key == kShiftKey || key == kLeftWindowsKey ||
           (key >= kLeftShiftKey && key <= kRightAltKey);
}

KeySelection ModifierKeys() {
    KeySelection keys{};
    for (int key : {kAltKey, kCtrlKey, kShiftKey, kLeftWindowsKey}) keys[key] = true;
    return keys;
}

void SelectEntryKeys(KeySelection& keys, std::int32_t keyCode, std::int32_t secondKey) {
    for (std::int32_t code : {keyCode, secondKey})
        if (const std::uint8_t key = KeyOfCode(code)) keys[key] = true;
}

HotkeyStep StepHotkeyState(std::uint8_t state, std::int16_t sample, std::int32_t keyCode) {
    if (state == kAskedAgainWhileHeld) return IsDown(sample) ? HotkeyStep{kUsed, true} : HotkeyStep{kIdle, false};
    if (sample == 0) {
        if (state != kDown) return {kIdle, false};
        state = kReleased;
    } else if (IsDown(sample)) {
        if (state == kIdle) state = kDown;
        if (keyCode < 0) return {state, false};
    }
    if (state == kIdle || state == kUsed) return {state, false};
    // From here the press is used, whatever the modifier and second-key tests decide.
    return {kUsed, true};
}

std::int32_t HeldModifiers(const KeySnapshot& keys) {
    std::int32_t held = 0;
    if (IsDown(keys[kAltKey])) held += 1;
    if (IsDown(keys[kCtrlKey])) held += 2;
    if (IsDown(keys[kShiftKey])) held += 4;
    if (IsDown(keys[kLeftWindowsKey])) held += 8;
    return held;
}

bool HotkeyConditionsMet(std::int32_t modifiers, std::int32_t secondKey, const KeySnapshot& keys) {
    if (HeldModifiers(keys) != modifiers) return false;
    // A second key whose low byte is 0 names no key, so there is nothing to wait for.
    const std::uint8_t second = KeyOfCode(secondKey);
    return second == 0 || IsDown(keys[second]);
}
