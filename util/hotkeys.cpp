#include "util/hotkeys.h"

std::vector<HotkeyEntry> HotkeyRegistry;

void CreateHotkeyRegistry() { HotkeyRegistry.clear(); }

void ReleaseHotkeyRegistry() {
    HotkeyRegistry.clear();
    HotkeyRegistry.shrink_to_fit();
}
