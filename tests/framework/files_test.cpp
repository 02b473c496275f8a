// The framework's file services, with paths that the ANSI code page cannot spell and paths longer
// than MAX_PATH.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "framework/files.h"
#include "support/scratch_directory.h"

namespace {

// A fresh directory under the temporary one, its name made of the given parts, removed again.
class WideScratch {
public:
    explicit WideScratch(const std::wstring& name) {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        dir_ = std::wstring(temp) + L"quorvel_files_" + std::to_wstring(GetCurrentProcessId()) + L"\\" + name;
        // Each level made on its own: a deep path is built one folder at a time.
        for (std::size_t at = std::wstring(temp).size(); at != std::wstring::npos; at = dir_.find(L'\\', at + 1))
            CreateDirectoryW(framework::ExtendedLengthPath(dir_.substr(0, at)).c_str(), nullptr);
        CreateDirectoryW(framework::ExtendedLengthPath(dir_).c_str(), nullptr);
    }
    ~WideScratch() {
        std::wstring path = dir_;
        wchar_t temp[MAX_PATH] = {};
        const std::size_t top = GetTempPathW(MAX_PATH, temp);
        for (; path.size() > top; path.resize(path.find_last_of(L'\\')))
            RemoveDirectoryW(framework::ExtendedLengthPath(path).c_str());
    }
    const std::wstring& dir() const { return dir_; }

private:
    std::wstring dir_;
};

}  // namespace

TEST(Files, RunDirectoryIsTheWholeDirectoryOfTheExecutable) {
    const std::wstring directory = framework::RunDirectory();
    ASSERT_FALSE(directory.empty());
    EXPECT_NE(directory.back(), L'\\');
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    EXPECT_EQ(std::wstring(self).rfind(directory + L"\\", 0), 0u);
    EXPECT_EQ(framework::ModuleFileName(nullptr, 32768), std::wstring(self));
}

TEST(Files, AModuleNameLongerThanAllowedIsRefusedRatherThanCutOff) {
    wchar_t self[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    EXPECT_EQ(framework::ModuleFileName(nullptr, length), std::nullopt) << "no room for the ending zero";
    EXPECT_EQ(framework::ModuleFileName(nullptr, 10), std::nullopt);
    EXPECT_EQ(framework::ModuleFileName(nullptr, length + 1), std::wstring(self));
}

// Written, found, truncated, given attributes and removed, in folders named in CJK, Cyrillic and
// Hangul (none of which code page 1252 can spell, and Hangul not 936 either) and in one over 600
// characters deep.
TEST(Files, WriteExistAttributesAndRemoveAtAnyNameAndLength) {
    const struct {
        const char* what;
        std::wstring name;
    } cases[] = {
        {"CJK", L"\u6E38\u620F\u6D4B\u8BD5"},
        {"Cyrillic", L"\u0422\u0435\u0441\u0442"},
        {"Hangul", L"\uD14C\uC2A4\uD2B8"},
        {"over 600 characters", DeepFolderName(600)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WideScratch scratch(c.name);
        ASSERT_TRUE(framework::FileExists(scratch.dir())) << "a directory counts too";
        const std::wstring path = scratch.dir() + L"\\files-test.bin";
        EXPECT_FALSE(framework::FileExists(path));
        EXPECT_TRUE(framework::WriteByteSet(path, {1, 2, 3, 0, 255}));
        EXPECT_TRUE(framework::FileExists(path));
        EXPECT_TRUE(framework::WriteByteSet(path, {7}));  // truncates
        WIN32_FILE_ATTRIBUTE_DATA data{};
        ASSERT_TRUE(GetFileAttributesExW(framework::ExtendedLengthPath(path).c_str(), GetFileExInfoStandard, &data));
        EXPECT_EQ(data.nFileSizeLow, 1u);
        EXPECT_TRUE(framework::SetFileAttributesTo(path, FILE_ATTRIBUTE_HIDDEN));
        // Windows reads back HIDDEN alone; Wine adds ARCHIVE to every regular file it reports.
        EXPECT_EQ(framework::FileAttributes(path) & ~static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE),
                  static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
        framework::SetFileAttributesTo(path, FILE_ATTRIBUTE_NORMAL);
        EXPECT_TRUE(framework::RemoveFile(path));
        EXPECT_EQ(framework::FileAttributes(path), INVALID_FILE_ATTRIBUTES);
        EXPECT_FALSE(framework::WriteByteSet(scratch.dir(), {1})) << "a directory is not written over";
    }
}

TEST(Files, ResourceBytes) { EXPECT_TRUE(framework::ResourceBytes(424242).empty()); }
