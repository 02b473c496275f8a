#include <windows.h>

#include "app/program.h"
#include "framework/runtime.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const int result = ProgramEntry();
    framework::Finish();
    return result;
}
