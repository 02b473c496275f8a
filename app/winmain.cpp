/*
 * Claims the single instance, runs the program, then finishes the framework before returning its
 * result.
 */
#include <windows.h>

#include "app/program.h"
#include "app/single_instance.h"
#include "framework/runtime.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (!BecomeSingleInstance()) return 0;
    const int result = ProgramEntry();
    framework::Finish();
    return result;
}
