/*
 * Sends the menu's command straight to the owner, then polls for the window by class.
 */
#include "support/calibration_opening.h"

#include "calibration/calibration_window.h"
#include "util/pumping_delay.h"

HWND OpenCalibrationWindowOf(HWND owner) {
    SendMessageW(owner, WM_SYSCOMMAND, kCalibrateCommand, 0);
    for (int wait = 0; wait < 100; ++wait) {
        HWND calibration = FindWindowW(kCalibrationWindowClass, nullptr);
        // A null handle counts as not visible, so polling continues.
        if (IsWindowVisible(calibration)) return calibration;
        PumpingDelay(20);
    }
    return nullptr;
}
