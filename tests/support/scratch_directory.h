#pragma once
// A fresh directory of the test's own, removed again with all in it: a run directory in which a copy
// of a program runs as if installed there.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class ScratchDirectory {
public:
    explicit ScratchDirectory(const char* tag);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& dir() const { return dir_; }
    std::string Path(const std::string& name) const { return dir_ + "\\" + name; }
    // Copies a file from beside the test binary into this directory, under its own name or another.
    bool CopyFromBesideTest(const std::string& name, const std::string& as = "") const;

private:
    std::string dir_;
};

// The path of a file beside the running test binary.
std::string BesideTest(const std::string& name);
// Removes a file or a directory with all in it, whatever their attributes.
void RemoveTree(const std::string& path);
// A relative path of nested folders at least this many characters long, for runs past MAX_PATH.
std::wstring DeepFolderName(std::size_t atLeastChars);
// A file's bytes; none when it cannot be read.
std::vector<std::uint8_t> FileBytes(const std::string& path);

bool RunningOnWine();
// What the system reports for a file set hidden alone: Wine adds the archive attribute to every
// file, whatever was set; Windows does not.
DWORD HiddenAttributesAsReported();
