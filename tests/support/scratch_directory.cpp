/*
 * Gives a test its own directory under the temp path and holds the file helpers that go with it.
 * RemoveTree serves both ends of a directory's life: the constructor clears the path with it
 * before creating the directory, and the destructor deletes everything again.
 */
#include "support/scratch_directory.h"

#include <windows.h>

#include <atomic>
#include <fstream>
#include <iterator>

#include "framework/files.h"

ScratchDirectory::ScratchDirectory(const char* tag) {
    static std::atomic<int> count{0};
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    // Process id and counter keep parallel test binaries, and several objects in one binary,
    // apart: tag "run" in process 1234 gives quorvel_run_1234_1, then quorvel_run_1234_2.
    dir_ = std::string(temp) + "quorvel_" + tag + "_" + std::to_string(GetCurrentProcessId()) + "_" +
           std::to_string(++count);
    // Process ids are reused, so a run that ended without its destructor may have left this very
    // name behind.
    RemoveTree(dir_);
    CreateDirectoryA(dir_.c_str(), nullptr);
}

ScratchDirectory::~ScratchDirectory() { RemoveTree(dir_); }

bool ScratchDirectory::CopyFromBesideTest(const std::string& name, const std::string& as) const {
    return CopyFileA(BesideTest(name).c_str(), Path(as.empty() ? name : as).c_str(), FALSE) != FALSE;
}

// The test binaries are built in a folder that the ANSI code page spells.
std::string BesideTest(const std::string& name) {
    const std::wstring directory = framework::RunDirectory();
    char narrow[MAX_PATH * 2] = {};
    WideCharToMultiByte(CP_ACP, 0, directory.c_str(), -1, narrow, sizeof narrow, nullptr, nullptr);
    return std::string(narrow) + "\\" + name;
}

void RemoveTree(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    // A read-only attribute would make the deletion below fail.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileA(path.c_str());
        return;
    }
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            // Following these two entries would recurse into the directory itself and its parent.
            if (name != "." && name != "..") RemoveTree(path + "\\" + name);
        } while (FindNextFileA(search, &found));
        // Closed before the removal, because an open search keeps the directory in use.
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Grows by 50 characters, then by 51 with the separator: asking for 120 passes 50 and 101 and
// returns 152.
std::wstring DeepFolderName(std::size_t atLeastChars) {
    std::wstring name;
    while (name.size() < atLeastChars) name += (name.empty() ? L"" : L"\\") + std::wstring(50, L'q');
    return name;
}

bool RunningOnWine() { return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

DWORD HiddenAttributesAsReported() { return FILE_ATTRIBUTE_HIDDEN | (RunningOnWine() ? FILE_ATTRIBUTE_ARCHIVE : 0); }
