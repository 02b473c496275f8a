/*
 * Splits lParam by division: 0x0005FFFF gives y 5 and x 65535.
 */
#include "events/mouse_coordinates.h"

MousePoint MouseCoordinates(std::int32_t lParam) {
    const std::int32_t y = lParam / 65536;
    return {lParam - 65536 * y, y};
}
