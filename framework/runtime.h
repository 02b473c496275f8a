#pragma once
// The framework's run time: start-up, the message loop, the exit routine and the fatal-error path.

#include "framework/text.h"

namespace framework {

using ExitRoutine = void (*)();

// One-time initialisation on the UI thread (OLE for pictures, the window classes).
void Initialise();

// The one routine run on every way out; registering again replaces it.
void SetExitRoutine(ExitRoutine routine);
// Runs the registered routine if it has not run yet, and forgets it: it runs at most once.
void RunExitRoutine();

// Dispatches messages until the tool's last window is destroyed. Returns at once when none exists.
void RunMessageLoop();
// Dispatches every pending message of the calling thread; stops at WM_QUIT and leaves it queued.
void HandlePendingMessages();

// Shows a message box naming what failed, runs the exit routine, unloads what was loaded for
// calls by name, and ends the process with exit code 1.
[[noreturn]] void FatalError(const Text& what);

// The framework's count of its own live top-level windows; the loop ends when it falls to 0.
int LiveWindowCount();

// The normal end after the loop: exit routine, then the libraries loaded for calls by name.
void Finish();

// Libraries that the tool loads for calls by name are released after the exit routine.
void AdoptLibrary(void* module);

}  // namespace framework
