#pragma once
// The calibration window, opened from MainWindow's system menu: the player points at the W card icon
// in the game and presses F8; Quorvel watches that point while the player cycles the cards with W,
// finds the three card colours, and on the player's word saves them and uses them at once.
// The window has a thread of its own, and reads the screen (the pixels around the pointer, the card
// point while watching) on another (framework/worker_thread.h): its thread only draws what the reads
// found. F8 is read by the panel's hotkey poll, as every key of the tool's is, which hands its
// presses to the window's thread.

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

// The take-point key's hotkey callback, called inside the poll (directly, on the panel's thread): the
// press goes to the open calibration window's own thread; with none open it does nothing, and the
// key reaches the game as any other.
DWORD WINAPI TakeCalibrationPoint(void* hotkeyId);

