#include "skin/skin_setup.h"

#include "framework/files.h"
#include "resources/resource_ids.h"
#include "skin/library/skinh_el.h"

namespace {

constexpr wchar_t kLibraryFileName[] = L"\\SkinH_EL.dll";
constexpr std::int32_t kBuiltInSkinCount = 58;

struct SkinLibrary {
    decltype(&SkinH_SetAero) setAero = nullptr;
    decltype(&SkinH_AttachRes) attachRes = nullptr;
};

// Loaded once, on the UI thread, at the first call into the library.
SkinLibrary loadedLibrary;
// Why the last write of the library failed, for the report when it then cannot be loaded.
DWORD lastWriteError = ERROR_SUCCESS;

std::wstring SkinLibraryPath() { return framework::RunDirectory() + kLibraryFileName; }

template <typename Entry>
Entry EntryPoint(HMODULE module, const char* name, const std::wstring& path) {
    FARPROC entry = GetProcAddress(module, name);
    if (!entry) framework::FatalError(SkinLibraryFailureMessage(SkinLibraryFailure::NotLoaded, path, GetLastError()));
    return reinterpret_cast<Entry>(reinterpret_cast<void*>(entry));
}

[[noreturn]] void ReportLoadFailure(const std::wstring& path, DWORD loadError) {
    const DWORD attributes = framework::FileAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        framework::FatalError(SkinLibraryFailureMessage(SkinLibraryFailure::NotWritten, path, lastWriteError));
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        framework::FatalError(SkinLibraryFailureMessage(SkinLibraryFailure::FolderInTheWay, path, ERROR_SUCCESS));
    framework::FatalError(SkinLibraryFailureMessage(SkinLibraryFailure::NotLoaded, path, loadError));
}

// Only the library this exe carries is loaded: any other file of that name (an older Quorvel's, or
// one another program put there) would run with the tool's rights. The handle that compared it,
// sharing reading only, stays open until the system has mapped it, so the file cannot change in
// between. By its full path, never by bare name: the search order could find another SkinH_EL.dll.
const SkinLibrary& LoadedSkinLibrary() {
    if (loadedLibrary.setAero) return loadedLibrary;
    const std::wstring path = SkinLibraryPath();
    HMODULE module = nullptr;
    {
        const framework::UniqueHandle file = framework::OpenForReading(path);
        if (!file) ReportLoadFailure(path, GetLastError());
        const framework::ByteSet carried = framework::ResourceBytes(IDR_SKIN_LIBRARY);
        const std::optional<framework::ByteSet> found = framework::ReadByteSet(file.get(), carried.size());
        if (!found && GetLastError() != ERROR_FILE_TOO_LARGE) ReportLoadFailure(path, GetLastError());
        if (!found || *found != carried)
            framework::FatalError(SkinLibraryFailureMessage(SkinLibraryFailure::NotOurs, path, ERROR_SUCCESS));
        module = LoadLibraryW(framework::ExtendedLengthPath(path).c_str());
        if (!module) ReportLoadFailure(path, GetLastError());
    }
    framework::AdoptLibrary(module);
    SkinLibrary library;
    library.setAero = EntryPoint<decltype(&SkinH_SetAero)>(module, "SkinH_SetAero", path);
    library.attachRes = EntryPoint<decltype(&SkinH_AttachRes)>(module, "SkinH_AttachRes", path);
    loadedLibrary = library;
    return loadedLibrary;
}

}  // namespace

void EnsureSkinLibrary() {
    const std::wstring path = SkinLibraryPath();
    if (framework::FileExists(path)) return;
    // A write that stopped half-way would leave a broken library that every later start takes as it
    // is; without it the next start writes it again. Other failures are ignored: loading reports them.
    if (!framework::WriteByteSet(path, framework::ResourceBytes(IDR_SKIN_LIBRARY))) {
        lastWriteError = GetLastError();
        framework::RemoveFile(path);
    }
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
