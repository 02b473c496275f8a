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
    UniqueHandle file(CreateFileW(ExtendedLengthPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    if (ok && written != bytes.size()) SetLastError(ERROR_DISK_FULL);
    return ok && written == bytes.size();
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
    return data ? ByteSet(data, data + size) : ByteSet{};
}

}  // namespace framework
