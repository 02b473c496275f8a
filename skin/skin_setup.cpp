#include "skin/skin_setup.h"

#include <windows.h>

#include "framework/files.h"
#include "framework/runtime.h"
#include "resources/resource_ids.h"

namespace {

constexpr char kLibraryFileName[] = "\\SkinH_EL.dll";
constexpr std::int32_t kBuiltInSkinCount = 58;

using SetAeroEntry = int(WINAPI*)(int);
using AttachResEntry = int(WINAPI*)(const void*, int, const char*, int, int, int);

struct SkinLibrary {
    SetAeroEntry setAero = nullptr;
    AttachResEntry attachRes = nullptr;
};

// Loaded once, on the UI thread, at the first call into the library.
SkinLibrary loadedLibrary;

framework::Text SkinLibraryPath() { return framework::RunDirectory() + kLibraryFileName; }

template <typename Entry>
Entry EntryPoint(HMODULE module, const char* name, const framework::Text& path) {
    FARPROC entry = GetProcAddress(module, name);
    if (!entry) framework::FatalError("The skin library " + path + " has no entry point " + name + ".");
    return reinterpret_cast<Entry>(reinterpret_cast<void*>(entry));
}

// By its full path, never by bare name: the search order could otherwise find another SkinH_EL.dll
// when ours could not be written.
const SkinLibrary& LoadedSkinLibrary() {
    if (loadedLibrary.setAero) return loadedLibrary;
    const framework::Text path = SkinLibraryPath();
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module)
        framework::FatalError("The skin library " + path + " could not be loaded (error " +
                              framework::DecimalText(GetLastError()) + ").");
    framework::AdoptLibrary(module);
    SkinLibrary library;
    library.setAero = EntryPoint<SetAeroEntry>(module, "SkinH_SetAero", path);
    library.attachRes = EntryPoint<AttachResEntry>(module, "SkinH_AttachRes", path);
    loadedLibrary = library;
    return loadedLibrary;
}

}  // namespace

void EnsureSkinLibrary() {
    const framework::Text path = SkinLibraryPath();
    if (framework::FileExists(path)) return;
    // A write that stopped half-way would leave a broken library that every later start takes as it
    // is; without it the next start writes it again. Other failures are ignored: loading reports them.
    if (!framework::WriteByteSet(path, framework::ResourceBytes(IDR_SKIN_LIBRARY))) DeleteFileA(path.c_str());
    framework::SetFileAttributesTo(path, FILE_ATTRIBUTE_HIDDEN);
}

void EnableSkinAero() {
    EnsureSkinLibrary();
    LoadedSkinLibrary().setAero(1);
}

void ApplyBuiltInSkin(std::int32_t number) {
    EnsureSkinLibrary();
    // A private copy of the skin's bytes, released when the call returns.
    framework::ByteSet copy;
    if (number >= 1 && number <= kBuiltInSkinCount) copy = framework::ResourceBytes(IDR_SKIN_BASE + number);
    LoadedSkinLibrary().attachRes(copy.empty() ? nullptr : copy.data(), static_cast<int>(copy.size()), "", 0, 0, 0);
}
