// Another program's library that happens to be named SkinH_EL.dll, with both entry points: the moment
// anything maps it, its DllMain leaves foreign_library_ran.txt beside it.
#include <windows.h>

#include <cstdio>
#include <string>

#include "skin/library/skinh_el.h"

extern "C" int WINAPI SkinH_SetAero(int) { return 0; }
extern "C" int WINAPI SkinH_AttachRes(const void*, int, const char*, int, int, int) { return 0; }

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    char path[MAX_PATH] = {};
    const std::string self(path, GetModuleFileNameA(instance, path, MAX_PATH));
    if (std::FILE* marker = std::fopen((self.substr(0, self.find_last_of('\\') + 1) + "foreign_library_ran.txt").c_str(), "wb"))
        std::fclose(marker);
    return TRUE;
}
