#pragma once
// Where the card is read, the colours that lock it and the keys that pick it: the defaults are the
// game client's (the card point worked out for the client's size), and Quorvel.ini may replace any of
// them at start-up (card/settings.h).

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "card/game_client_contract.h"

// How a watch locks its card: when the sampler sees it, or by the cycle's clock (a W at the middle of
// the card's turn, counted from the cycle's W), which holds on a far server, where the screen shows
// the server's cards half a round trip late.
enum class LockMode : std::uint8_t { Sight, Clock };

struct CardSettings {
    // Client pixels; none: the point the game client's size gives (game_client::CardPointInClient).
    std::optional<game_client::ClientPoint> point;
    CardColour yellow = game_client::kYellowCard;
    CardColour red = game_client::kRedCard;
    std::int32_t tolerance = 0;  // largest difference per channel; 0 = exact
    std::uint8_t yellowKey = 0x31, redKey = 0x32, blueKey = 0x33;
    std::int32_t watchTimeoutSeconds = 10;  // 0 = never
    LockMode lock = LockMode::Sight;
    friend bool operator==(const CardSettings&, const CardSettings&) = default;
};

// The one place the sampler, the watches and the hotkeys read (UI thread). No other thread reads it:
// the screen reads on the sampler's thread get the card point handed with each request, made on the
// UI thread, so a calibration's UseSettings there races with nothing; a read asked before it reads
// the old point once.
const CardSettings& ActiveSettings();
// Takes effect at once: the next sample and the next watch tick use it (UI thread).
void UseSettings(const CardSettings& settings);
// The active settings' lock mode, which the pick starts and the W key's poll read too (any thread).
LockMode ActiveLockMode();

// Whole numbers as Quorvel.ini writes them, joined by commas: "742,817", "255,243,49".
std::string NumberListText(std::initializer_list<int> values);
