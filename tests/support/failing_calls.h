#pragma once
// System calls that the program's own code makes, made to fail a given number of times, then let
// through again. The program's import table is patched, so the code under test runs unchanged and a
// failure looks as the system's own does: the failure result, with the last error set. Calls let
// through go to the system's function itself, not through the patched slot.

#include <windows.h>

#include "support/import_patch.h"

class FailingCalls {
public:
    // Puts the failing stand-ins in place for the object's life; each lets every call through until
    // it is told to fail some.
    FailingCalls();

    // The next n calls fail; a later call of the same sets a new count.
    static void FailSetTimer(int n);
    static void FailPostMessage(int n);
    static void FailCreateThread(int n);
    // The calls that failed so far, of each kind.
    static int setTimerFailures();
    static int postMessageFailures();
    static int createThreadFailures();

private:
    ImportPatch setTimer_, postMessage_, createThread_;
};
