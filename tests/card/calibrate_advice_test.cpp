// How the messages send the player to the calibration: "calibrate again" only to one who saved a
// calibration, and "Alt+Space" written so that no line can break inside it.
#include <gtest/gtest.h>

#include <string>

#include "card/calibrate_advice.h"

namespace {

bool Says(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

TEST(CalibrateAdvice, CalibrateAgainOnlyAfterASavedCalibrationAndAltSpaceWholeInBothLanguages) {
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved calibration" : "never calibrated");
        const CalibrateAdvice advice = OpenTheCalibration(saved);
        EXPECT_EQ(Says(advice.english, "calibrate again"), saved) << advice.english;
        EXPECT_TRUE(Says(advice.english, "and calibrate")) << advice.english;
        EXPECT_EQ(Says(advice.chinese, "重新校准"), saved) << advice.chinese;
        for (const std::string& half : {advice.chinese, advice.english}) {
            EXPECT_TRUE(Says(half, "Alt+Space")) << half;
            EXPECT_FALSE(Says(half, "Alt+空格")) << "breaks between 空 and 格: " << half;
            EXPECT_TRUE(Says(half, "right-click") || Says(half, "右键单击")) << half;
            EXPECT_TRUE(Says(half, "校准 / Calibrate…")) << "the menu entry as it reads: " << half;
        }
    }
}

}  // namespace
