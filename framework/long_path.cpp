/*
 * Adds the prefix that lets wide file calls take long absolute paths.
 */
#include "framework/long_path.h"

namespace framework {

std::wstring ExtendedLengthPath(const std::wstring& path) {
    if (path.size() < kShortPathChars || path.rfind(L"\\\\?\\", 0) == 0) return path;
    // Tested after "\\?\", which also starts with two backslashes.
    if (path.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + path.substr(2);
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') return L"\\\\?\\" + path;
    return path;
}

}  // namespace framework
