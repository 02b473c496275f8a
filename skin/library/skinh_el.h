#pragma once
// The two exports of SkinH_EL.dll, declared once for the library that defines them and for skin set-up,
// which calls them through pointers of these very types: a change of either signature fails to compile.

#include <windows.h>

extern "C" {

// Turns the Aero look on (1) or off (0). 0 on success.
int WINAPI SkinH_SetAero(int on);
// Draws the calling thread's windows with the .SHE skin held in memory (copied before it returns).
// The password and the three values after it are reserved. 0 on success.
int WINAPI SkinH_AttachRes(const void* data, int size, const char* password, int reserved1, int reserved2,
                           int reserved3);

}
