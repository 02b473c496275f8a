#pragma once
// The tool's see-through look, as its window reads back: alpha 225 over everything, and magenta
// fully transparent (the colour key).

#include <gtest/gtest.h>
#include <windows.h>

inline void ExpectToolTranslucency(HWND window) {
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(window, &key, &alpha, &flags));
    EXPECT_EQ(key, RGB(255, 0, 255));
    EXPECT_EQ(alpha, 225);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY | LWA_ALPHA));
}
