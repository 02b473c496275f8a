// The split of a mouse message's lParam into the x and y that the handlers get.
#include "events/mouse_coordinates.h"

#include <gtest/gtest.h>

#include <climits>

TEST(MouseCoordinates, DivideLParamTowardZero) {
    struct Case {
        std::int32_t lParam;
        MousePoint expected;
    };
    const Case cases[] = {
        {200 * 65536 + 100, {100, 200}},
        {262139, {65531, 3}},     // (-5, 3)
        {-196603, {-65531, -2}},  // (5, -3)
        {-131077, {-5, -2}},      // (-5, -3)
        {INT_MAX, {65535, 32767}},
        {INT_MIN, {0, -32768}},   // 65536 x y is INT_MIN itself: no overflow on the way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lParam);
        const MousePoint point = MouseCoordinates(c.lParam);
        EXPECT_EQ(point.x, c.expected.x);
        EXPECT_EQ(point.y, c.expected.y);
    }
}

