#pragma once
// How to open the calibration, for every message that sends the player there. Both languages write
// "Alt+Space" alike: it has no place where a message box may break a line, where "Alt+空格" may
// break between its two characters.

#include <string>

struct CalibrateAdvice {
    std::string chinese, english;  // UTF-8, each the middle of a sentence
};

// savedCalibration: the point in use is Quorvel.ini's, where the calibration saves it ("calibrate
// again"); a player who never calibrated is asked to calibrate.
CalibrateAdvice OpenTheCalibration(bool savedCalibration);
