/*
 * Builds one mid-sentence instruction in Chinese and in English, switching only the closing verb
 * between a first calibration and a repeated one.
 */
#include "card/calibrate_advice.h"

CalibrateAdvice OpenTheCalibration(bool savedCalibration) {
    return {std::string("右键单击面板的标题栏（或者单击面板后按 Alt+Space），选择“校准 / Calibrate…”，") +
                (savedCalibration ? "重新校准" : "校准"),
            std::string("right-click the panel's caption (or click the panel and press Alt+Space), choose \"校准 / "
                        "Calibrate…\" and ") +
                (savedCalibration ? "calibrate again" : "calibrate")};
}
