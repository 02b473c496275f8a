#pragma once
// Where the card is read, the colours that lock it and the keys that pick it: the defaults are the
// 1600 x 900 game client's, and Quorvel.ini may replace any of them at start-up (card/settings_file.h).

#include <cstdint>

struct CardColour {
    std::uint8_t red = 0, green = 0, blue = 0;
};

struct CardSettings {
    std::int32_t pointX = 742, pointY = 817;  // client pixels of the game client
    CardColour yellow{255, 243, 49};
    CardColour red{255, 48, 86};
    std::int32_t tolerance = 0;  // largest difference per channel; 0 = exact
    std::uint8_t yellowKey = 0x31, redKey = 0x32, blueKey = 0x33;
    std::int32_t watchTimeoutSeconds = 10;  // 0 = never
};

// The one place the sampler, the watches and the hotkeys read (UI thread).
const CardSettings& ActiveSettings();
// Takes effect at once: the next sample and the next watch tick use it (UI thread).
void UseSettings(const CardSettings& settings);
