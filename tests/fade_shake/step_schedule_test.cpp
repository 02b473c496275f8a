// When a step is due, and how long a stepper waits for it, across the tick count's wrap.
#include "effects/step_schedule.h"

#include <gtest/gtest.h>

#include <climits>

TEST(StepSchedule, DueOnceMoreThanTheIntervalHasPassedAndTheWaitEndsThere) {
    struct Case {
        std::uint32_t now, due;
        std::int32_t interval;
        bool isDue;
        std::uint32_t wait;
    };
    constexpr std::uint32_t kStart = 1000;
    constexpr std::uint32_t kNearWrap = 0xFFFFFFF0;
    const Case cases[] = {
        {kStart, kStart, 25, false, 26},
        {kStart + 25, kStart, 25, false, 1},
        {kStart + 26, kStart, 25, true, 0},
        {kStart + 500, kStart, 25, true, 0},  // late: due at once, the schedule catches up
        {kStart, kStart, 0, false, 1},
        {kStart + 1, kStart, 0, true, 0},
        {kStart, kStart, -5, true, 0},  // a negative interval is always due
        {kNearWrap + 21, kNearWrap, 25, false, 5},
        {kNearWrap + 32, kNearWrap, 25, true, 0},  // across the wrap to 0x10
        {kStart, kStart, INT_MAX, false, 0x80000000u},
        // A due time ahead of the clock (never made by a stepper) still gives a finite wait.
        {kStart, kStart + 0x80000000u, INT_MAX, false, 0xFFFFFFFEu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "now " << c.now << ", due " << c.due << ", interval " << c.interval);
        EXPECT_EQ(StepIsDue(c.now, c.due, c.interval), c.isDue);
        EXPECT_EQ(MillisecondsUntilDue(c.now, c.due, c.interval), c.wait);
    }
}
