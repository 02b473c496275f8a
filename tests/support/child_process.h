#pragma once
// Runs a routine of the test binary, or any program, in a child process of its own, for ways out that
// end a process (the fatal-error path, the exit routine). Each message box the child shows is read
// and dismissed.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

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
    int messageBoxCount = 0;
    std::vector<std::wstring> messageBoxTexts;  // every box's text, in the order they showed
    // Under Wine an unhandled exception starts winedbg from the crashing process, and its "Program
    // Error" box is the crash dialog: found among the programs the child started, it is ended at once.
    bool crashDebuggerStarted = false;
};

ChildResult RunChild(const char* name, DWORD timeoutMs = 20000);

struct ProgramStart {
    std::string commandLine;
    std::string currentDirectory;  // empty for this process's own
    // Used instead of commandLine when set: for paths that the ANSI code page cannot spell.
    std::wstring wideCommandLine;
    // Runs once the process exists, before its first instruction.
    std::function<void(const PROCESS_INFORMATION&)> whileSuspended;
    // Runs about every 50 ms while the process lives.
    std::function<void(DWORD processId)> whileRunning;
    DWORD timeoutMs = 20000;
};

// Starts the program and waits for its end; ended by force after the timeout.
ChildResult RunProgram(const ProgramStart& start);

// Whether a message box's text says the part, in any case; the part is in the ANSI code page.
bool TextSays(const std::wstring& text, const std::string& part);

// In a child: waits until a message box of this process shows, then until the parent has read and
// dismissed it. False when none showed within timeoutMs. The calling thread is not the box's: a box
// shown by a thread of its own.
bool AwaitOwnMessageBoxRead(DWORD timeoutMs);

// Called by the test main: runs the named child routine when the command line asks for one.
bool RunChildIfAsked(int argc, char** argv, int& exitCode);

// A scratch file path unique to this process and tag, removed by the caller.
std::string ScratchPath(const char* tag);
