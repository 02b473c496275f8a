#pragma once
// The framework's run time: start-up, the message loop, the exit routine, the fatal-error path and the
// one way the tool tells the player of a failure.

#include <windows.h>

#include <string>
#include <vector>

#include "framework/player_message.h"
#include "framework/text.h"

namespace framework {

using ExitRoutine = void (*)();
using SignalHandler = void (*)();

// The text that the player reads, as ShowPlayerMessage and FatalError show it.
std::wstring PlayerMessageText(const PlayerMessage& message, bool fatal);
// Shows the message (a warning the tool survives) on a thread of its own and returns at once: no
// caller, on any thread (a poll, a sampler), waits for the player to read it. False when no thread
// could be started: nothing is shown then, since the caller must not wait.
bool ShowPlayerMessage(const PlayerMessage& message);
// Returns once the player has read every warning shown so far: for a start that tells the player
// something and then ends, which would otherwise take its warning with it.
void WaitUntilWarningsRead();
// The windows no message of the tool takes the foreground from (the game's: a game in exclusive
// fullscreen that loses it drops out of its mode). A message raised while such a window is in front is
// shown without activating, beneath it, and the player sees it on leaving that window; until then only
// a click activates it. Set once at start-up, before any message (nullptr: none); asked on the
// message's own thread.
using KeepsForeground = bool (*)(HWND window);
void KeepForegroundFor(KeepsForeground keeps);

// The advice for a failure that freeing the system's resources may cure.
void AdviseClosingPrograms(PlayerMessage& message);

// The framework's own failures.
PlayerMessage WindowNotCreatedMessage(const Text& title);
PlayerMessage OutOfMemoryMessage();
PlayerMessage RunDirectoryUnreadableMessage();

// One-time initialisation on the UI thread (OLE for pictures, the handler that turns memory that
// cannot be had into a fatal error).
void Initialise();
// The count of the framework's live windows, kept by its window code (internal to the framework):
// the message loop ends with the last one.
void WindowCreated();
void WindowDestroyed();

// The one routine run on every way out; registering again replaces it.
void SetExitRoutine(ExitRoutine routine);
// Runs the registered routine if it has not run yet, and forgets it: it runs at most once.
void RunExitRoutine();

// Dispatches messages until the tool's last window is destroyed. Returns at once when none exists.
void RunMessageLoop();
// An object the loop watches beside its queue, and what it calls on the loop's thread whenever the
// object is signalled. The handler resets it.
struct LoopWatch {
    HANDLE signal;
    SignalHandler handler;
};
// The objects the loop watches from now on, in place of any before (none: an empty list); a few at
// most, fewer than MAXIMUM_WAIT_OBJECTS.
void WatchInMessageLoop(std::vector<LoopWatch> watches);
// Dispatches every pending message of the calling thread; stops at WM_QUIT and leaves it queued.
void HandlePendingMessages();

// Shows the message with the tool's end said in both languages, runs the exit routine, unloads what
// was loaded for calls by name, and ends the process with exit code 1.
[[noreturn]] void FatalError(const PlayerMessage& message);

// The framework's count of its own live top-level windows; the loop ends when it falls to 0.
int LiveWindowCount();

// The normal end after the loop: exit routine, then the libraries loaded for calls by name.
void Finish();

// Libraries that the tool loads for calls by name are released after the exit routine.
void AdoptLibrary(void* module);

}  // namespace framework
