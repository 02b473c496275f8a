#pragma once
// The practice client's window: a black stand-in for the game client whose card slot sits at the
// client point the tool reads.

#include <windows.h>

#include "card/game_client_contract.h"
#include "framework/handles.h"
#include "tools/practice/practice_log_file.h"
#include "tools/practice/practice_options.h"

namespace practice {

constexpr const char* kGameWindowClass = game_client::kWindowClass;
constexpr const char* kGameWindowTitle = game_client::kWindowTitle;
// The slot is a square of this half size around the card point, so a read a few pixels off still
// sees the card.
constexpr int kCardSlotHalfSize = 32;

struct PracticeWindowSettings {
    int cycleMs = 500;
    PracticeLook look;
    framework::UniqueHandle log;  // none: no log
    bool shown = true;            // tests drive a hidden window, so it covers no other test's window
    bool quitOnDestroy = true;    // the program's loop ends with its window; a test's thread goes on
};

// Creates the window at the top-left of the work area; 0 when it cannot be made. The window owns
// the log and closes it when it is destroyed.
HWND CreatePracticeWindow(PracticeWindowSettings settings);

}  // namespace practice
