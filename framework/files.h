#pragma once
// File services of the framework. Paths are UTF-16 and of any length, so that the tool runs from a
// folder whose name the system's ANSI code page cannot spell, or one nested deeper than MAX_PATH.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "framework/handles.h"
#include "framework/long_path.h"
#include "framework/text.h"

namespace framework {

// The directory of the executable, without a trailing backslash. A path that cannot be read whole
// ends the tool through the fatal-error path: a cut-off one would name another folder.
std::wstring RunDirectory();
// True when a file or a directory of that name exists.
bool FileExists(const std::wstring& path);
// An existing file opened for reading, sharing reading only: while the handle is open nobody can
// write, replace or delete the file. Empty when it cannot be opened, with the system's error left in
// GetLastError.
UniqueHandle OpenForReading(const std::wstring& path);
// All bytes of a file (of an open one, from where its handle stands); none when it cannot be read
// whole, with the system's error left in GetLastError (ERROR_FILE_TOO_LARGE: longer than longestBytes).
std::optional<ByteSet> ReadByteSet(const std::wstring& path);
std::optional<ByteSet> ReadByteSet(HANDLE file, std::uint64_t longestBytes = MAXDWORD);
// Makes the file hold these bytes, whole or not at all: a write that fails leaves the old file as it
// was, and the file keeps its attributes (hidden, say). False when it did not succeed, with the
// system's error for it left in GetLastError.
bool WriteByteSet(const std::wstring& path, const ByteSet& bytes);
bool SetFileAttributesTo(const std::wstring& path, DWORD attributes);
// INVALID_FILE_ATTRIBUTES when nothing of that name exists.
DWORD FileAttributes(const std::wstring& path);
bool RemoveFile(const std::wstring& path);
// The bytes of an RCDATA resource of the executable; empty when it has none of that id.
ByteSet ResourceBytes(int id);

// The full path of a loaded module (nullptr: the executable), read whole; none when it is longer
// than longestChars, instead of a cut-off name.
std::optional<std::wstring> ModuleFileName(HMODULE module, DWORD longestChars);

}  // namespace framework
