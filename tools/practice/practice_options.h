#pragma once
// The practice client's command line.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "card/game_client_contract.h"
#include "tools/practice/practice_cycle.h"

namespace practice {

constexpr int kDefaultCycleMs = 500;
// Faster than the tool's 70 ms sample plus 100 ms watch can follow is no practice; slower than
// a few seconds is no cycle.
constexpr int kMinCycleMs = 100;
constexpr int kMaxCycleMs = 5000;
// Clients from a small window to 4K; a variation beyond a few steps is another colour, not jitter.
constexpr int kMinClientSide = 200, kMaxClientWidth = 3840, kMaxClientHeight = 2160;
constexpr int kMaxJitter = 50;
constexpr int kMaxCooldownMs = 60000;
// Round trips of the game's servers reach a second or so; a tick past a second is no game's.
constexpr int kMaxLagMs = 5000;
constexpr int kMaxTickMs = 1000;
// A server that ticks 30 times a second, when a lag is given without a tick.
constexpr int kDefaultTickMs = 33;

constexpr int kDefaultClientWidth = 1000, kDefaultClientHeight = 860;
// Where the game shows the card in a client of that size (the default of --point).
constexpr game_client::ClientPoint DefaultCardPoint(int clientWidth, int clientHeight) {
    return game_client::CardPointInClient(clientWidth, clientHeight).value_or(game_client::ClientPoint{});
}

// How the client stands in for a game client: its client area's size, where the card shows, the
// cards' colours, how much each showing of a card varies from its colour, how long W rests after
// a cycle, and how far the server is.
struct PracticeLook {
    int clientWidth = kDefaultClientWidth, clientHeight = kDefaultClientHeight;
    int pointX = DefaultCardPoint(kDefaultClientWidth, kDefaultClientHeight).x;
    int pointY = DefaultCardPoint(kDefaultClientWidth, kDefaultClientHeight).y;
    std::array<std::uint32_t, kCardCount> colours{CardColour(Card::Blue), CardColour(Card::Red),
                                                  CardColour(Card::Yellow)};  // in Card order
    int jitter = 0;
    int cooldownMs = 0;
    ServerLink link;
    friend bool operator==(const PracticeLook&, const PracticeLook&) = default;
};

struct PracticeOptions {
    int cycleMs = kDefaultCycleMs;
    std::string logPath;  // empty: no log
    PracticeLook look;
    bool helpAsked = false;
};

struct ParsedOptions {
    PracticeOptions options;
    std::string error;  // empty when the command line is good
};

// args: the arguments after the program name.
ParsedOptions ParseOptions(const std::vector<std::string>& args);
// The arguments that give this look, for a program that starts the client.
std::vector<std::string> LookArguments(const PracticeLook& look);
// What the client is and how to start it, for the message box and stderr.
std::string UsageText();

}  // namespace practice
