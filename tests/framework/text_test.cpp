#include <gtest/gtest.h>

#include <windows.h>

#include "framework/text.h"

TEST(Text, DecimalJoinAndCompare) {
    EXPECT_EQ(framework::DecimalText(0), "0");
    EXPECT_EQ(framework::DecimalText(255), "255");
    EXPECT_EQ(framework::JoinTexts({"255", "243", "49"}), "25524349");
    EXPECT_EQ(framework::JoinTexts({"", "1", ""}), "1");
    EXPECT_TRUE(framework::TextsEqual("", ""));
    EXPECT_FALSE(framework::TextsEqual("2554886", "25548860"));
    EXPECT_FALSE(framework::TextsEqual("\xB0\xA1", "\xB0\xA2"));
}

TEST(Text, WideFromChineseCodePage) {
    // "至尊" in code page 936, shown through the Unicode API whatever the system's ANSI page is.
    EXPECT_EQ(framework::WideFromCodePage("VIP\xD6\xC1\xD7\xF0"), L"VIP\u81F3\u5C0A");
    EXPECT_EQ(framework::WideFromCodePage(""), L"");
}
