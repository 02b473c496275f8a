// The tool's skin set-up, run as the tool runs it: a child process started from a directory of the
// test's own, with whatever SkinH_EL.dll (or none) the case needs beside it.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

#include "framework/files.h"
#include "framework/handles.h"
#include "framework/text.h"
#include "resources/resource_ids.h"

namespace {

std::string Beside(const char* name) { return framework::RunDirectory() + "\\" + name; }

std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string FileText(const std::string& path) {
    const std::vector<std::uint8_t> bytes = FileBytes(path);
    return {bytes.begin(), bytes.end()};
}

void RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            const std::string child = path + "\\" + name;
            SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(child);
            else DeleteFileA(child.c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

// A fresh directory holding a copy of the probe, removed again with all in it.
class Sandbox {
public:
    Sandbox() {
        static std::atomic<int> count{0};
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        dir_ = std::string(temp) + "quorvel_skin_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++count);
        RemoveTree(dir_);
        CreateDirectoryA(dir_.c_str(), nullptr);
        CopyFileA(Beside("skin_probe.exe").c_str(), Path("skin_probe.exe").c_str(), FALSE);
    }
    ~Sandbox() { RemoveTree(dir_); }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::string& dir() const { return dir_; }
    std::string Path(const std::string& name) const { return dir_ + "\\" + name; }
    std::string Library() const { return Path("SkinH_EL.dll"); }

private:
    std::string dir_;
};

struct ProbeRun {
    DWORD exitCode = 0;
    std::string dialogText;  // the message box's texts, empty when none showed
};

struct DialogSearch {
    DWORD processId;
    HWND dialog = nullptr;
};

BOOL CALLBACK AppendChildText(HWND child, LPARAM out) {
    char buffer[1024] = {};
    GetWindowTextA(child, buffer, sizeof buffer);
    *reinterpret_cast<std::string*>(out) += std::string(buffer) + "\n";
    return TRUE;
}

std::string DialogText(HWND dialog) {
    std::string text;
    EnumChildWindows(dialog, AppendChildText, reinterpret_cast<LPARAM>(&text));
    return text;
}

BOOL CALLBACK FindProbeDialog(HWND hwnd, LPARAM param) {
    auto& search = *reinterpret_cast<DialogSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    char name[16] = {};
    GetClassNameA(hwnd, name, sizeof name);
    if (owner != search.processId || !IsWindowVisible(hwnd) || std::string(name) != "#32770") return TRUE;
    search.dialog = hwnd;
    return FALSE;
}

// Starts the probe with the given calls and waits for it. A message box it shows is read and then
// dismissed at once, so that no modal box is ever left waiting.
ProbeRun RunProbe(const Sandbox& box, const std::string& calls, const std::string& currentDirectory = "") {
    std::string command = framework::JoinTexts({"\"", box.Path("skin_probe.exe"), "\" ", calls});
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    ProbeRun run;
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        currentDirectory.empty() ? box.dir().c_str() : currentDirectory.c_str(), &startup, &info)) {
        ADD_FAILURE() << "cannot start the probe";
        return run;
    }
    framework::UniqueHandle process(info.hProcess), thread(info.hThread);
    const DWORD start = GetTickCount();
    while (WaitForSingleObject(process.get(), 50) == WAIT_TIMEOUT) {
        if (GetTickCount() - start > 30000) {
            TerminateProcess(process.get(), 99);
            ADD_FAILURE() << "the probe did not end";
            break;
        }
        DialogSearch search{info.dwProcessId};
        EnumWindows(FindProbeDialog, reinterpret_cast<LPARAM>(&search));
        if (search.dialog) {
            run.dialogText += DialogText(search.dialog);
            PostMessageA(search.dialog, WM_COMMAND, IDOK, 0);
        }
    }
    GetExitCodeProcess(process.get(), &run.exitCode);
    return run;
}

bool Contains(const std::string& text, const std::string& part) {
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    return lower(text).find(lower(part)) != std::string::npos;
}

bool RunningOnWine() { return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

FILETIME LastWrite(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

}  // namespace

TEST(SkinSetup, FirstStartWritesTheHiddenLibraryAndLaterStartsLeaveIt) {
    Sandbox box;
    const std::vector<std::uint8_t> image = framework::ResourceBytes(IDR_SKIN_LIBRARY);
    ASSERT_FALSE(image.empty());

    const ProbeRun first = RunProbe(box, "aero apply:2");
    EXPECT_EQ(first.exitCode, 0u) << first.dialogText;
    EXPECT_EQ(first.dialogText, "");
    EXPECT_EQ(FileBytes(box.Library()), image);
    // Hidden alone. Wine reports every file as archived too, whatever was set; Windows does not.
    const DWORD hidden = FILE_ATTRIBUTE_HIDDEN | (RunningOnWine() ? FILE_ATTRIBUTE_ARCHIVE : 0);
    EXPECT_EQ(GetFileAttributesA(box.Library().c_str()), hidden);
    EXPECT_EQ(FileText(box.Path("exit_routine.log")), "exit\n");

    // The user's own attributes and the file itself survive the next start.
    ASSERT_TRUE(SetFileAttributesA(box.Library().c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    const FILETIME written = LastWrite(box.Library());
    const ProbeRun second = RunProbe(box, "aero apply:2");
    EXPECT_EQ(second.exitCode, 0u) << second.dialogText;
    EXPECT_EQ(GetFileAttributesA(box.Library().c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    const FILETIME after = LastWrite(box.Library());
    EXPECT_EQ(CompareFileTime(&written, &after), 0);
    EXPECT_EQ(FileBytes(box.Library()), image);
}

// Each call as the library receives it, recorded by a stand-in that is also a foreign SkinH_EL.dll.
TEST(SkinSetup, AForeignLibraryIsUsedAsItIsAndGetsTheseCalls) {
    Sandbox box;
    ASSERT_TRUE(CopyFileA(Beside("skin_recorder.dll").c_str(), box.Library().c_str(), FALSE));
    const std::vector<std::uint8_t> recorder = FileBytes(box.Library());

    const ProbeRun run = RunProbe(box, "aero apply:2 apply:0 apply:59 apply:58 apply:-1");
    EXPECT_EQ(run.exitCode, 0u) << run.dialogText;
    EXPECT_EQ(FileText(box.Path("calls.log")),
              "aero 1\n"
              "attach bytes " + std::to_string(framework::ResourceBytes(IDR_SKIN_BASE + 2).size()) + " password='' 0 0 0 copy\n"
              "attach null 0 password='' 0 0 0\n"
              "attach null 0 password='' 0 0 0\n"
              "attach bytes " + std::to_string(framework::ResourceBytes(IDR_SKIN_BASE + 58).size()) + " password='' 0 0 0 copy\n"
              "attach null 0 password='' 0 0 0\n");
    const std::vector<std::uint8_t> skin2 = FileBytes(box.Path("attach_1.bin"));
    EXPECT_EQ(skin2, framework::ResourceBytes(IDR_SKIN_BASE + 2));
    ASSERT_GE(skin2.size(), 4u);
    EXPECT_TRUE(std::equal(skin2.begin(), skin2.begin() + 4, ".SHE"));
    EXPECT_EQ(FileBytes(box.Path("attach_4.bin")), framework::ResourceBytes(IDR_SKIN_BASE + 58));
    EXPECT_EQ(FileBytes(box.Library()), recorder) << "a file of that name is never replaced";
}

// The library is loaded by its full path: a SkinH_EL.dll elsewhere on the search path is never taken,
// here one in the current directory, while the run directory has a directory of that name.
TEST(SkinSetup, ADirectoryOfThatNameIsLeftAloneAndEndsTheToolThroughTheFatalPath) {
    Sandbox box, elsewhere;
    ASSERT_TRUE(CreateDirectoryA(box.Library().c_str(), nullptr));
    ASSERT_TRUE(CopyFileA(Beside("skin_recorder.dll").c_str(), elsewhere.Library().c_str(), FALSE));

    EXPECT_EQ(RunProbe(box, "ensure").exitCode, 0u);
    EXPECT_TRUE(GetFileAttributesA(box.Library().c_str()) & FILE_ATTRIBUTE_DIRECTORY);

    const ProbeRun run = RunProbe(box, "aero", elsewhere.dir());
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_TRUE(Contains(run.dialogText, box.Library())) << run.dialogText;
    EXPECT_TRUE(Contains(run.dialogText, "could not be loaded")) << run.dialogText;
    EXPECT_EQ(FileText(box.Path("exit_routine.log")), "exit\n" "exit\n") << "once in each run";
    EXPECT_EQ(GetFileAttributesA(elsewhere.Path("calls.log").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(GetFileAttributesA(box.Library().c_str()) & FILE_ATTRIBUTE_DIRECTORY);
}

TEST(SkinSetup, ABrokenOrIncompleteLibraryEndsTheToolThroughTheFatalPath) {
    const struct {
        const char* what;
        const char* source;  // a file beside the test, or none for a file of text
        const char* calls;
        const char* named;
    } cases[] = {
        {"not a DLL", nullptr, "apply:2", "could not be loaded"},
        {"no SkinH_AttachRes", "skin_half_library.dll", "aero", "has no entry point SkinH_AttachRes"},
    };
    for (const auto& c : cases) {
        Sandbox box;
        if (c.source) {
            ASSERT_TRUE(CopyFileA(Beside(c.source).c_str(), box.Library().c_str(), FALSE)) << c.what;
        } else {
            std::ofstream(box.Library(), std::ios::binary) << "This is not a library.";
        }
        const ProbeRun run = RunProbe(box, c.calls);
        EXPECT_EQ(run.exitCode, 1u) << c.what;
        EXPECT_TRUE(Contains(run.dialogText, box.Library())) << c.what << ": " << run.dialogText;
        EXPECT_TRUE(Contains(run.dialogText, c.named)) << c.what << ": " << run.dialogText;
        EXPECT_EQ(FileText(box.Path("exit_routine.log")), "exit\n") << c.what;
    }
}
