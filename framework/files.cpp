#include "framework/files.h"

#include "framework/handles.h"

namespace framework {

Text RunDirectory() {
    char path[MAX_PATH * 2] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    Text directory(path, length);
    const auto slash = directory.find_last_of("\\/");
    return slash == Text::npos ? Text{} : directory.substr(0, slash);
}

bool FileExists(const Text& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool WriteByteSet(const Text& path, const ByteSet& bytes) {
    UniqueHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return ok && written == bytes.size();
}

bool SetFileAttributesTo(const Text& path, DWORD attributes) {
    return SetFileAttributesA(path.c_str(), attributes) != FALSE;
}

ByteSet ResourceBytes(int id) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    if (!info) return {};
    HGLOBAL loaded = LoadResource(module, info);
    const auto* data = static_cast<const std::uint8_t*>(LockResource(loaded));
    const DWORD size = SizeofResource(module, info);
    return data ? ByteSet(data, data + size) : ByteSet{};
}

}  // namespace framework
