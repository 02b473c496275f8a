// Runs the tool's skin set-up from its own directory, as the tool does at start: each argument is one
// call, "ensure", "aero" or "apply:N". The exit routine leaves a line in exit_routine.log beside it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/files.h"
#include "framework/runtime.h"
#include "skin/skin_setup.h"

namespace {

void MarkExitRoutine() {
    const std::wstring path = framework::RunDirectory() + L"\\exit_routine.log";
    if (std::FILE* log = _wfopen(path.c_str(), L"ab")) {
        std::fputs("exit\n", log);
        std::fclose(log);
    }
}

}  // namespace

int main(int argc, char** argv) {
    framework::Initialise();
    framework::SetExitRoutine(MarkExitRoutine);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "ensure") == 0) EnsureSkinLibrary();
        else if (std::strcmp(argv[i], "aero") == 0) EnableSkinAero();
        else if (std::strncmp(argv[i], "apply:", 6) == 0) ApplyBuiltInSkin(std::atoi(argv[i] + 6));
        else return 2;
    }
    framework::Finish();
    return 0;
}
