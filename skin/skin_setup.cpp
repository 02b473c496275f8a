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

// The system's own words for an error, in the player's language, with its number for a report. Some
// of them name the file as "%1".
framework::Text SystemErrorText(DWORD error) {
    char words[512] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, words,
                                  sizeof words, nullptr);
    while (length > 0 && (words[length - 1] == '\r' || words[length - 1] == '\n' || words[length - 1] == ' ')) --length;
    framework::Text text(words, length);
    const framework::Text fileName = kLibraryFileName + 1;
    for (auto at = text.find("%1"); at != framework::Text::npos; at = text.find("%1", at + fileName.size()))
        text.replace(at, 2, fileName);
    const framework::Text number = "(error " + framework::DecimalText(error) + ")";
    return text.empty() ? number : text + " " + number;
}

// What the player reads when the library cannot be loaded: what is wrong, with which file, and what
// to do about it. The path has a line of its own, clear of any punctuation.
framework::Text LoadFailureText(const framework::Text& path, DWORD attributes, const framework::Text& reason) {
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return "Quorvel could not write its skin library:\r\n" + path +
               "\r\n\r\nPut Quorvel.exe in a folder where you may create files, and start it from there.";
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return "Quorvel needs its skin library here, but a folder of that name is in the way:\r\n" + path +
               "\r\n\r\nMove or rename that folder; Quorvel then writes the library at its next start.";
    return "The skin library could not be loaded:\r\n" + path + "\r\n" + reason +
           "\r\n\r\nClose any program that holds it, or delete it so that Quorvel writes it afresh at its next start.";
}

template <typename Entry>
Entry EntryPoint(HMODULE module, const char* name, const framework::Text& path) {
    FARPROC entry = GetProcAddress(module, name);
    if (!entry)
        framework::FatalError(framework::JoinTexts(
            {"This file is not Quorvel's skin library: it has no entry point ", name, ".\r\n", path,
             "\r\n\r\nDelete it or move it away; Quorvel then writes its own at its next start."}));
    return reinterpret_cast<Entry>(reinterpret_cast<void*>(entry));
}

// By its full path, never by bare name: the search order could otherwise find another SkinH_EL.dll
// when ours could not be written.
const SkinLibrary& LoadedSkinLibrary() {
    if (loadedLibrary.setAero) return loadedLibrary;
    const framework::Text path = SkinLibraryPath();
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module) {
        const DWORD loadError = GetLastError();
        framework::FatalError(LoadFailureText(path, GetFileAttributesA(path.c_str()), SystemErrorText(loadError)));
    }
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
