#pragma once
// Small window and process operations. Optional arguments that behave differently when omitted than
// when given as 0 are std::optional; the others default to 0.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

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

// Starts a thread at once (framework::StartThread) and returns its id, 0 when none was made. Without handleOut the thread's
// handle is closed at once; with it, the caller owns the handle (0 stored when no thread was made).
DWORD StartThread(LPTHREAD_START_ROUTINE routine, std::uintptr_t parameter = 0, HANDLE* handleOut = nullptr);

// The id of the process whose thread created the window; -1 when there is none.
std::int32_t GetWindowProcessId(HWND window);

// Sends the message to the window and waits at most timeoutMs for its thread to take it, or not at all
// when that thread hangs (SMTO_ABORTIFHUNG). ERROR_SUCCESS when the window procedure answered; else the
// system's error: ERROR_ACCESS_DENIED when User Interface Privilege Isolation kept the message from a
// window of a process with higher rights, ERROR_TIMEOUT when no answer came in time.
DWORD SendWithin(HWND window, UINT message, UINT timeoutMs);

// The integrity level of this process (the last sub-authority of its token's mandatory label, such as
// 0x2000 for medium and 0x3000 for high): ERROR_SUCCESS with the level, or the system's error.
DWORD QueryOwnIntegrity(DWORD& level);
// The text of this process's user SID ("S-1-5-21-…"); empty when it cannot be read.
std::wstring OwnUserSid();

// The calling thread's view of a key (the low byte of keyCode): down, or with toggled its toggle state.
bool QueryKeyState(std::int32_t keyCode, bool toggled = false);
