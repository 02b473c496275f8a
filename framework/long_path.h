#pragma once
// The form of a full path that the system's file calls take at any length. Needs no Windows header.

#include <string>

namespace framework {

// Paths shorter than this need no prefix: a directory's limit (248) sits a few characters under MAX_PATH.
constexpr std::size_t kShortPathChars = 240;

// "\\?\" before a long drive path, "\\?\UNC\" for a long share path; short paths, relative ones and
// those already in that form stay as they are.
std::wstring ExtendedLengthPath(const std::wstring& path);

}  // namespace framework
