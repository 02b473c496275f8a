#include <gtest/gtest.h>

#include "framework/text.h"

TEST(Text, DecimalAndJoin) {
    EXPECT_EQ(framework::DecimalText(0), "0");
    EXPECT_EQ(framework::DecimalText(255), "255");
    EXPECT_EQ(framework::JoinTexts({"255", "243", "49"}), "25524349");
}
