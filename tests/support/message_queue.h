#pragma once
// Destroying a test's last framework window posts WM_QUIT, as it does in the tool. A queued quit
// comes before timer and paint messages, so a test that goes on afterwards takes it out first.

#include <windows.h>

#include "framework/runtime.h"

inline void DestroyAndDrainQuit(HWND window) {
    if (IsWindow(window)) DestroyWindow(window);
    framework::HandlePendingMessages();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
}
