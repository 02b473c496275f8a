// Another program's library that happens to be named SkinH_EL.dll: valid, but with neither entry point.
#include <windows.h>

extern "C" __declspec(dllexport) int WINAPI ForeignEntry(int value) { return value; }
