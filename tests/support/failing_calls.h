#pragma once
// System calls that the program's own code makes, made to fail a given number of times, then let
// through again. The program's import table is patched, so the code under test runs unchanged and a
// failure looks as the system's own does: the failure result, with the last error set.

#include <windows.h>

class FailingCalls {
public:
    // Puts the failing stand-ins in place for the object's life; each lets every call through until
    // it is told to fail some.
    FailingCalls();
    ~FailingCalls();
    FailingCalls(const FailingCalls&) = delete;
    FailingCalls& operator=(const FailingCalls&) = delete;

    // The next n calls fail; a later call of the same sets a new count.
    static void FailSetTimer(int n);
    static void FailPostMessage(int n);
    static void FailCreateThread(int n);
    // The calls that failed so far, of each kind.
    static int setTimerFailures();
    static int postMessageFailures();
    static int createThreadFailures();
};
