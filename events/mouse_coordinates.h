#pragma once
// The mouse position that the interception hands to its mouse handlers, from a message's lParam.

#include <cstdint>

struct MousePoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// lParam taken as a signed 32-bit value: y is lParam / 65536 truncated and x the remainder, so
// negative coordinates do not come out as the signed halves of lParam.
MousePoint MouseCoordinates(std::int32_t lParam);
