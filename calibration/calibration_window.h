#pragma once
// The calibration window, opened from MainWindow's system menu: the player points at the W card icon
// in the game and presses F8; Quorvel watches that point while the player cycles the cards with W,
// finds the three card colours, and on the player's word saves them and uses them at once.
// It reads the screen (the pixels around the pointer, the card point while watching) on a thread of
// its own (framework/worker_thread.h), never on the window's thread, which is the panel's and the
// hotkey poll's; that thread only draws what the reads found.

#include <windows.h>

#include <string>


// The system-menu entry and its command (below 0xF000 and a multiple of 16, as the system's own).
inline constexpr char kCalibrateMenuText[] = "校准 / Calibrate…";
inline constexpr UINT kCalibrateCommand = 0x0CA0;
inline constexpr wchar_t kCalibrationWindowClass[] = L"QuorvelCalibration";
// Controls a player (and a test) finds in it.
inline constexpr int kCalibrationSaveButtonId = 101;
inline constexpr int kCalibrationCopyBoxId = 102;

// Adds the entry to the window's system menu; choosing it opens the calibration window on a thread of
// its own (it goes when the window does), which saves into the settings file beside the exe and hands
// the saved values to the window's thread.
void AddCalibrationMenuEntry(HWND window);

