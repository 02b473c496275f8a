// What each mode of ReadPixelColor makes of a colour value, the unreadable colour included.
#include <gtest/gtest.h>

#include "util/pixel_result.h"

namespace {

TEST(PixelResult, EveryModeOverATableOfColours) {
    // All bits set, so no mode needs a case of its own for it: as a signed 32-bit number it reads
    // -1, each channel reads 255, and the spread between equal channels is 0.
    constexpr COLORREF kInvalid = 0xFFFFFFFF;  // CLR_INVALID
    struct Case {
        COLORREF colour;
        std::int32_t mode;
        std::int32_t result;
    };
    // Mode 0 gives the COLORREF itself, red in the low byte: 49 * 65536 + 243 * 256 + 255 =
    // 3273727. Modes 1 to 3 pick red, green and blue. Mode 6 is the largest channel less the
    // smallest: 255 - 49 = 206.
    const Case cases[] = {
        {RGB(255, 0, 0), 0, 0x0000FF},  {RGB(255, 0, 0), 1, 255},   {RGB(255, 0, 0), 2, 0},
        {RGB(255, 0, 0), 3, 0},         {RGB(255, 0, 0), 6, 255},   {RGB(128, 128, 128), 6, 0},
        {RGB(255, 243, 49), 0, 3273727}, {RGB(255, 243, 49), 1, 255}, {RGB(255, 243, 49), 2, 243},
        {RGB(255, 243, 49), 3, 49},     {RGB(255, 243, 49), 6, 206}, {RGB(10, 200, 100), 6, 190},
        {RGB(90, 20, 40), 6, 70},       {RGB(0, 0, 0), 6, 0},
        {kInvalid, 0, -1},              {kInvalid, 1, 255},         {kInvalid, 2, 255},
        {kInvalid, 3, 255},             {kInvalid, 6, 0},
        {RGB(1, 2, 3), 4, -1},          {RGB(1, 2, 3), 5, -1},      {RGB(1, 2, 3), 7, -1},
        {RGB(1, 2, 3), -1, -1},         {kInvalid, 4, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PixelResult(c.colour, c.mode), c.result) << std::hex << c.colour << " mode " << std::dec << c.mode;
}

}  // namespace
