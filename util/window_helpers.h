#pragma once
// Small window and process operations. Optional arguments that behave differently when omitted than
// when given as 0 are std::optional; the others default to 0.

#include <windows.h>

#include <cstdint>
#include <optional>

// Asks the system to take as many pages as it can from a process's working set; -1 is this process.
void TrimWorkingSet(std::int32_t processId);

// The first top-level (or child of parent) window after childAfter with that class and title; a null
// text matches any. 0 when none matches, never -1.
HWND FindTopWindow(HWND parent = nullptr, HWND childAfter = nullptr, const char* className = nullptr,
                   const char* title = nullptr);

// Makes the window layered. Without click-through every other extended style is dropped; with it,
// WS_EX_TRANSPARENT and WS_EX_LAYERED are added to the styles it has. The given arguments choose the
// flags: a colour key alone LWA_COLORKEY, an alpha alone or neither LWA_ALPHA, both of them both.
void SetWindowTransparency(HWND window, std::optional<std::int32_t> alpha = std::nullopt,
                           std::optional<COLORREF> colourKey = std::nullopt, bool clickThrough = false);

bool WindowExists(HWND window);

// Starts a thread at once and returns its id, 0 when none was made. Without handleOut the thread's
// handle is closed at once; with it, the caller owns the handle (0 stored when no thread was made).
DWORD StartThread(LPTHREAD_START_ROUTINE routine, std::uintptr_t parameter = 0, HANDLE* handleOut = nullptr);

// The id of the process whose thread created the window; -1 when there is none.
std::int32_t GetWindowProcessId(HWND window);

// The integrity level (the last sub-authority of the token's mandatory label) of the process that owns
// the window, asked with the least there is: the process opened for limited query alone, its token for
// query alone; nothing of its memory is read or written. ERROR_SUCCESS with the level, or the system's
// error for the step that was refused.
DWORD QueryWindowIntegrity(HWND window, DWORD& level);
// The same of this process.
DWORD QueryOwnIntegrity(DWORD& level);

// The calling thread's view of a key (the low byte of keyCode): down, or with toggled its toggle state.
bool QueryKeyState(std::int32_t keyCode, bool toggled = false);
