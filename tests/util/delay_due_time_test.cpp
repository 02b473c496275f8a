// The waitable timer's due time for each unit, and the amounts that would overflow it.
#include "util/delay_due_time.h"

#include <gtest/gtest.h>

#include <climits>

TEST(DelayDueTime, FollowsTheUnitTable) {
    struct Case {
        std::int32_t amount, unit;
        std::int64_t due;
    };
    const Case cases[] = {
        {50, 0, -500000},
        {500, 1, -5000},
        {2, 2, -20000000},
        {1, 3, -600000000},
        {1, 4, -36000000000},
        {1, 5, -864000000000},
        {3, 6, -180000},
        {3, -1, 1},
        // Beyond 64 bits: held at about 14,600 years rather than overflowing.
        {INT_MAX, 5, -4611686018427387904},
        {INT_MAX, INT_MIN, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(DelayDueTime(c.amount, c.unit), c.due) << c.amount << " x unit " << c.unit;
}
