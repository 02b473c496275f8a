#pragma once
// Opening the calibration window as a player does, from a window's system menu, for the tests that
// look into it.

#include <windows.h>

// Chooses the calibration entry of the owner's system menu (AddCalibrationMenuEntry on it) and waits,
// handling this thread's messages, until the calibration window shows on its own thread: that
// window, or nullptr when none showed within 2 s.
HWND OpenCalibrationWindowOf(HWND owner);
