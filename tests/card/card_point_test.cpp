// Where the card shows in a client of each size, with no point in the settings.
#include <gtest/gtest.h>

#include "card/game_client_contract.h"

namespace {

using game_client::CardPointInClient;
using game_client::ClientPoint;

TEST(CardPointInClient, TheHudsPointAtEveryCommonSize) {
    struct Case {
        std::int32_t width, height;
        ClientPoint point;
    };
    const Case cases[] = {
        {1600, 900, {742, 817}},   {1920, 1080, {890, 980}},  {1280, 720, {594, 654}},
        {1366, 768, {634, 697}},   {2560, 1440, {1187, 1307}}, {1920, 1200, {883, 1089}},
        {2560, 1080, {1210, 980}}, {3840, 2160, {1781, 1961}},
        // Halves go up: 1001 / 2 - 58 * 900 / 900 is 442.5, 817 * 450 / 900 is 408.5.
        {1001, 900, {443, 817}},   {800, 450, {371, 409}},
        {100, 100, {44, 91}},  // the smallest client given a point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const auto point = CardPointInClient(c.width, c.height);
        ASSERT_TRUE(point.has_value());
        EXPECT_EQ(point->x, c.point.x);
        EXPECT_EQ(point->y, c.point.y);
    }
}

TEST(CardPointInClient, AClientUnderAHundredPixelsGivesNone) {
    for (const auto& [width, height] : {std::pair{99, 900}, std::pair{1600, 99}, std::pair{0, 0}, std::pair{-5, 900}})
        EXPECT_FALSE(CardPointInClient(width, height).has_value()) << width << " x " << height;
}

}  // namespace
