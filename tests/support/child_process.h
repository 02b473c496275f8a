#pragma once
// Runs a routine of the test binary in a child process of its own, for ways out that end a process
// (the fatal-error path, the exit routine). A message box the child shows is read and dismissed.

#include <windows.h>

#include <string>

using ChildRoutine = int (*)();

struct ChildRegistration {
    ChildRegistration(const char* name, ChildRoutine routine);
};

// Defines a routine that RunChild can start by name; its result is the child's exit code.
#define QUORVEL_CHILD(name)                                              \
    static int name##Child();                                            \
    static const ChildRegistration name##Registration(#name, name##Child); \
    static int name##Child()

struct ChildResult {
    DWORD exitCode = STILL_ACTIVE;
    bool timedOut = false;
    std::wstring messageBoxText;  // the text of the first message box the child showed, if any
};

ChildResult RunChild(const char* name, DWORD timeoutMs = 20000);

// Called by the test main: runs the named child routine when the command line asks for one.
bool RunChildIfAsked(int argc, char** argv, int& exitCode);

// A scratch file path unique to this process and tag, removed by the caller.
std::string ScratchPath(const char* tag);
