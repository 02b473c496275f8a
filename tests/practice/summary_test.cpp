/*
 * Checks the count, median, 95th percentile and maximum that Summarise draws from reaction times,
 * with no values giving zeros.
 */
#include <gtest/gtest.h>

#include "tools/practice/practice_driver.h"

TEST(ReactionSummary, NearestRank) {
    struct Case {
        std::vector<std::int64_t> values;
        std::size_t count;
        std::int64_t median, p95, max;
    };
    std::vector<std::int64_t> hundred;
    for (int i = 100; i >= 1; --i) hundred.push_back(i);  // unsorted on purpose
    // The rank is the share times the count, rounded up. For four values the median is the 2nd,
    // 80, and p95 is the 4th (3.8 rounded up), 170.
    const Case cases[] = {
        {{}, 0, 0, 0, 0},
        {{42}, 1, 42, 42, 42},
        {{30, 10}, 2, 10, 30, 30},
        {{5, 1, 3}, 3, 3, 5, 5},
        {hundred, 100, 50, 95, 100},
        {{80, 80, 80, 170}, 4, 80, 170, 170},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values.size());
        const auto summary = practice::Summarise(c.values);
        EXPECT_EQ(summary.count, c.count);
        EXPECT_EQ(summary.median, c.median);
        EXPECT_EQ(summary.p95, c.p95);
        EXPECT_EQ(summary.max, c.max);
    }
}
