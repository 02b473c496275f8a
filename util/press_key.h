#pragma once
// Synthesised key presses through the system's input stream, to whatever window has the focus.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>

// mode omitted or 0: down, 50 ms, up, 50 ms; 3: down only; 4: up only; any other m: down, m ms, up,
// m ms (no wait for m below 1). extended omitted: sent as an extended key exactly when the key makes
// no character (arrows, function keys, Shift, Ctrl, Alt). The waits keep the thread's messages handled;
// the up of a full press is sent at its time by a thread of its own, so nested work that the waits
// run (a modal move loop, a window's destruction) cannot hold the key down. Full presses of all
// threads go one at a time: one that would begin while another is between its down and the end of
// the wait after its up waits for that, handling the thread's messages meanwhile.
void PressKey(std::int32_t virtualKey, std::optional<std::int32_t> mode = std::nullopt,
              std::optional<bool> extended = std::nullopt);
// Told of a press's down just before it goes out (after any wait for the press's turn), on the
// pressing thread, and of its up just after it has gone out, on whichever thread sends it; atMs by
// GetTickCount64.
using KeySent = std::function<void(bool down, std::uint64_t atMs)>;
// A full press as PressKey's with mode and extended omitted, telling sent of its down and its up: for
// a press whose moments count. Nothing is told when no down is sent.
void PressKeyNoting(std::int32_t virtualKey, const KeySent& sent);

// Waits, without handling messages, until no press of any thread is between its down and its up, or
// until timeoutMs has passed; true when none is. A thread that ends with the process in the middle of
// a press would leave its key held down for whatever window has the focus.
bool WaitForPressesToRelease(DWORD timeoutMs);

// From now on a full press sends nothing, also one already waiting for its turn. For shutdown,
// before the wait above, which counts the waiting ones: a press that began after the wait had
// returned would be cut off by the process's end.
void RefuseNewPresses();
