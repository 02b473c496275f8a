// A stand-in for SkinH_EL.dll that records each call in calls.log beside itself, and the bytes of each
// attached skin in attach_<call>.bin, so a test sees exactly what the tool handed over.
#include <windows.h>

#include <cstdio>
#include <string>

#include "skin/library/skinh_el.h"

namespace {

HMODULE self = nullptr;
int attachCalls = 0;

std::string Beside(const char* name) {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(self, path, MAX_PATH);
    std::string directory(path, length);
    return directory.substr(0, directory.find_last_of('\\') + 1) + name;
}

void Record(const std::string& line) {
    if (std::FILE* log = std::fopen(Beside("calls.log").c_str(), "ab")) {
        std::fputs((line + "\n").c_str(), log);
        std::fclose(log);
    }
}

// Whether the address lies inside the exe's own image (its resources), rather than in a copy.
bool InsideExe(const void* address) {
    const auto* base = reinterpret_cast<const char*>(GetModuleHandleA(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const auto* p = static_cast<const char*>(address);
    return p >= base && p < base + nt->OptionalHeader.SizeOfImage;
}

}  // namespace

extern "C" int WINAPI SkinH_SetAero(int on) {
    Record("aero " + std::to_string(on));
    return 0;
}

extern "C" int WINAPI SkinH_AttachRes(const void* data, int size, const char* password, int a, int b, int c) {
    ++attachCalls;
    std::string line = std::string("attach ") + (data ? "bytes " : "null ") + std::to_string(size) + " password='" +
                       (password ? password : "(null)") + "' " + std::to_string(a) + " " + std::to_string(b) + " " +
                       std::to_string(c);
    if (data) {
        line += InsideExe(data) ? " resource" : " copy";
        const std::string name = "attach_" + std::to_string(attachCalls) + ".bin";
        if (std::FILE* out = std::fopen(Beside(name.c_str()).c_str(), "wb")) {
            std::fwrite(data, 1, static_cast<std::size_t>(size), out);
            std::fclose(out);
        }
    }
    Record(line);
    return 0;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) self = instance;
    return TRUE;
}
