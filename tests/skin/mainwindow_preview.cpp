// Shows MainWindow as the tool does, with the skin named on the command line (default 2), until it is
// closed: for screenshots of the skins. "--inactive" shows it without the focus.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "app/main_window.h"
#include "framework/runtime.h"
#include "skin/skin_setup.h"
#include "util/window_helpers.h"

int main(int argc, char** argv) {
    int number = 2;
    bool aero = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-aero") == 0) aero = false;
        else number = std::atoi(argv[i]);
    }
    framework::Initialise();
    CreateMainWindow();
    if (aero) EnableSkinAero();
    ApplyBuiltInSkin(number);
    SetWindowTransparency(MainWindow.self.window, 225, RGB(255, 0, 255));
    framework::RunMessageLoop();
    framework::Finish();
    return 0;
}
