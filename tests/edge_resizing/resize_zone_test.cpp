// The resize zones of a window: where a press resizes it, with which arrow, from which edge.
#include "effects/resize_zone.h"

#include <gtest/gtest.h>

TEST(ResizeZone, CornersFirstThenBandsOfAWindow243By478) {
    struct Case {
        int x, y;
        std::uint8_t zone;
    };
    const Case cases[] = {
        {0, 0, 1},     {7, 7, 1},     {3, 3, 1},     {8, 7, 0},     {7, 8, 0},     {236, 0, 3},
        {235, 0, 2},   {100, 3, 2},   {100, 4, 0},   {240, 100, 4}, {239, 100, 0}, {100, 475, 6},
        {100, 474, 0}, {3, 100, 8},   {4, 100, 0},   {2, 471, 7},   {2, 470, 8},   {242, 477, 5},
        {242, 7, 3},   {236, 471, 5}, {235, 470, 0}, {120, 240, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(PickResizeZone(c.x, c.y, 243, 478), c.zone);
    }
}

TEST(ResizeZone, TheSmallestResizedWindowKeepsEveryZoneAndAnInteriorPoint) {
    constexpr std::int32_t kSide = kSmallestResizedSizePx;
    struct Case {
        int x, y;
        std::uint8_t zone;
    };
    const Case cases[] = {
        {0, 0, 1}, {8, 0, 2}, {15, 0, 3}, {15, 8, 4}, {15, 15, 5},
        {8, 15, 6}, {0, 15, 7}, {0, 8, 8}, {8, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(PickResizeZone(c.x, c.y, kSide, kSide), c.zone);
    }
    // One pixel less and the corner squares meet: no interior is left.
    for (int x = 0; x < kSide - 1; ++x)
        for (int y = 0; y < kSide - 1; ++y) EXPECT_NE(PickResizeZone(x, y, kSide - 1, kSide - 1), 0) << x << ", " << y;
}

TEST(ResizeZone, ASizeOfZeroPutsEveryPointOutsideTheTopLeftSquareInTheBottomRightCorner) {
    // What a component that does not exist reads as: every press would be a corner.
    EXPECT_EQ(PickResizeZone(3, 3, 0, 0), 1);
    EXPECT_EQ(PickResizeZone(120, 240, 0, 0), 5);
    EXPECT_EQ(PickResizeZone(3, 240, 0, 0), 5);
}

TEST(ResizeZone, ArrowAndHitTestOfEachZone) {
    struct Case {
        std::uint8_t zone, shape;
        std::uint32_t hitTest;
    };
    // HTTOPLEFT 13, HTTOP 12, HTTOPRIGHT 14, HTRIGHT 11, HTBOTTOMRIGHT 17, HTBOTTOM 15,
    // HTBOTTOMLEFT 16, HTLEFT 10; shapes 9 to 12 are the four double arrows.
    const Case cases[] = {
        {0, 0, 0},   {1, 11, 13}, {2, 10, 12}, {3, 9, 14}, {4, 12, 11},
        {5, 11, 17}, {6, 10, 15}, {7, 9, 16},  {8, 12, 10}, {9, 0, 0}, {255, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.zone));
        EXPECT_EQ(SizingShapeOfZone(c.zone), c.shape);
        EXPECT_EQ(HitTestOfZone(c.zone), c.hitTest);
    }
}
