#pragma once
// File services of the framework: paths are ANSI texts, as the tool's own callers build them.

#include <windows.h>

#include "framework/text.h"

namespace framework {

// The directory of the executable, without a trailing backslash.
Text RunDirectory();
// True when a file or a directory of that name exists.
bool FileExists(const Text& path);
// Creates or truncates the file and writes all bytes; false when that did not fully succeed.
bool WriteByteSet(const Text& path, const ByteSet& bytes);
bool SetFileAttributesTo(const Text& path, DWORD attributes);
// The bytes of an RCDATA resource of the executable; empty when it has none of that id.
ByteSet ResourceBytes(int id);

}  // namespace framework
