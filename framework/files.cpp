#include "framework/files.h"

#include <algorithm>

#include "framework/handles.h"
#include "framework/runtime.h"

namespace framework {
namespace {

// The longest path the system has: a UNICODE_STRING counts at most 32,767 characters.
constexpr DWORD kLongestPathChars = 32768;
constexpr DWORD kFirstModulePathChars = MAX_PATH;

}  // namespace

std::optional<std::wstring> ModuleFileName(HMODULE module, DWORD longestChars) {
    std::wstring path;
    // The buffer doubles from 260 characters up to the limit: with 32768 it goes 260, 520 and so
    // on to 16640, then 32768 rather than 33280.
    for (DWORD size = std::min(kFirstModulePathChars, longestChars);; size = std::min(size * 2, longestChars)) {
        path.assign(size, L'\0');
        const DWORD length = GetModuleFileNameW(module, path.data(), size);
        if (length == 0) return std::nullopt;
        // A name that filled the buffer may have been cut off: only a shorter one is known whole.
        if (length < size) {
            path.resize(length);
            return path;
        }
        if (size == longestChars) return std::nullopt;
    }
}

std::wstring RunDirectory() {
    const std::optional<std::wstring> path = ModuleFileName(nullptr, kLongestPathChars);
    // FatalError ends in ExitProcess, so path holds a value below this line.
    if (!path) FatalError(RunDirectoryUnreadableMessage());
    const auto slash = path->find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring{} : path->substr(0, slash);
}

bool FileExists(const std::wstring& path) { return FileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

DWORD FileAttributes(const std::wstring& path) { return GetFileAttributesW(ExtendedLengthPath(path).c_str()); }

UniqueHandle OpenForReading(const std::wstring& path) {
    return UniqueHandle(CreateFileW(ExtendedLengthPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::optional<ByteSet> ReadByteSet(const std::wstring& path) {
    const UniqueHandle file = OpenForReading(path);
    if (!file) return std::nullopt;
    return ReadByteSet(file.get());
}

std::optional<ByteSet> ReadByteSet(HANDLE file, std::uint64_t longestBytes) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) return std::nullopt;
    if (static_cast<std::uint64_t>(size.QuadPart) > std::min<std::uint64_t>(longestBytes, MAXDWORD)) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        return std::nullopt;
    }
    ByteSet bytes(static_cast<std::size_t>(size.QuadPart));
    DWORD read = 0;
    if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) return std::nullopt;
    if (read != bytes.size()) {
        SetLastError(ERROR_READ_FAULT);
        return std::nullopt;
    }
    return bytes;
}

bool WriteByteSet(const std::wstring& path, const ByteSet& bytes) {
    const DWORD old = FileAttributes(path);
    if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_DIRECTORY)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // The new bytes go to a file beside it first, with the old file's attributes (Windows refuses to
    // write over a hidden or system file with others): a write cut short leaves the old file whole.
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD attributes = old != INVALID_FILE_ATTRIBUTES && (old & kKept) ? old & kKept : FILE_ATTRIBUTE_NORMAL;
    const std::wstring temporary = ExtendedLengthPath(path + L".saving");
    const auto discard = [&temporary] {
        const DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        SetLastError(error);
        return false;
    };
    // One a save cut short left.
    SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(temporary.c_str());
    {
        UniqueHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr));
        if (!file) return false;
        DWORD written = 0;
        const BOOL ok = WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        if (ok && written != bytes.size()) SetLastError(ERROR_DISK_FULL);
        if (!ok || written != bytes.size() || !FlushFileBuffers(file.get())) {
            const DWORD error = GetLastError();
            file.reset();
            SetLastError(error);
            return discard();
        }
    }
    const std::wstring target = ExtendedLengthPath(path);
    if (old == INVALID_FILE_ATTRIBUTES)
        return MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) || discard();
    if (ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return true;
    const DWORD error = GetLastError();
    // 1176: the old file is gone and the new one still has its own name; 1177: the old one is under
    // another name and the new one still has its own. Either way the new one goes into place.
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
        return MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    // Any other error leaves both under their own names: the old file whole.
    return discard();
}

bool SetFileAttributesTo(const std::wstring& path, DWORD attributes) {
    return SetFileAttributesW(ExtendedLengthPath(path).c_str(), attributes) != FALSE;
}

bool RemoveFile(const std::wstring& path) { return DeleteFileW(ExtendedLengthPath(path).c_str()) != FALSE; }

ByteSet ResourceBytes(int id) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (!info) return {};
    HGLOBAL loaded = LoadResource(module, info);
    const auto* data = static_cast<const std::uint8_t*>(LockResource(loaded));
    const DWORD size = SizeofResource(module, info);
    // The bytes are copied out of the module's own memory, which needs no freeing.
    return data ? ByteSet(data, data + size) : ByteSet{};
}

}  // namespace framework
