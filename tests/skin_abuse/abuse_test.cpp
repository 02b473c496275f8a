// Quorvel.exe as a player starts it, copied into a folder of the test's own: empty, closed to new
// files, or holding a SkinH_EL.dll that is locked, cut short, a folder or another program's library.
// The player sees the skinned window, or one clear message and the end; never a crash dialog.
#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>

#include "framework/files.h"
#include "framework/handles.h"
#include "framework/text.h"
#include "resources/resource_ids.h"
#include "support/child_process.h"
#include "support/scratch_directory.h"
#include "tools/practice/practice_driver.h"

namespace {

constexpr char kTool[] = "Quorvel.exe";
constexpr char kForeignLibrary[] = "skin_foreign_library.dll";
// Our skin library marks each window it draws with this property.
constexpr wchar_t kSkinnedMark[] = L"SkinH_EL.WindowSkin";
// Everything a run may show is dismissed well before this.
constexpr DWORD kRunTimeoutMs = 20000;

bool WriteBytes(const std::string& path, const std::uint8_t* bytes, std::size_t count) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count));
    return static_cast<bool>(out);
}

bool IsDirectory(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The player's folder: "Quorvel" inside a scratch directory, so that the folder itself can be
// replaced and everything still goes when the test ends.
class ToolFolder {
public:
    ToolFolder() {
        CreateDirectoryA(dir().c_str(), nullptr);
        CopyFileA(BesideTest(kTool).c_str(), Path(kTool).c_str(), FALSE);
    }
    std::string dir() const { return scratch_.Path("Quorvel"); }
    std::string Path(const std::string& name) const { return dir() + "\\" + name; }
    std::string Library() const { return Path("SkinH_EL.dll"); }
    std::string Beside(const std::string& name) const { return scratch_.Path(name); }

private:
    ScratchDirectory scratch_{"abuse"};
};

// The tool's main window once it is on the screen and answers; none while it is not.
HWND ShownMainWindow(DWORD processId) {
    for (HWND window : practice::ProcessWindows(processId, "QuorvelForm")) {
        DWORD_PTR answer = 0;
        if (IsWindowVisible(window) && SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer))
            return window;
    }
    return nullptr;
}

// Closes the main window as its close button does, once it is up, noting whether it came skinned.
struct MainWindowCloser {
    bool closed = false;
    bool skinned = false;
    void Poll(DWORD processId) {
        if (closed) return;
        if (HWND window = ShownMainWindow(processId)) {
            skinned = GetPropW(window, kSkinnedMark) != nullptr;
            PostMessageA(window, WM_CLOSE, 0, 0);
            closed = true;
        }
    }
};

ChildResult RunTool(const ToolFolder& folder, MainWindowCloser& closer,
                    std::function<void(const PROCESS_INFORMATION&)> whileSuspended = {}) {
    ProgramStart start;
    start.commandLine = framework::JoinTexts({"\"", folder.Path(kTool), "\""});
    start.whileSuspended = std::move(whileSuspended);
    start.whileRunning = [&closer](DWORD processId) { closer.Poll(processId); };
    start.timeoutMs = kRunTimeoutMs;
    return RunProgram(start);
}

void ExpectNormalEnd(const ChildResult& run, const MainWindowCloser& closer) {
    EXPECT_FALSE(run.timedOut);
    EXPECT_FALSE(run.crashDebuggerStarted) << "a crash dialog";
    EXPECT_EQ(run.messageBoxCount, 0) << run.messageBoxText;
    EXPECT_TRUE(closer.closed) << "the main window never showed";
    EXPECT_TRUE(closer.skinned) << "the main window showed without the skin";
    EXPECT_EQ(run.exitCode, 0u) << std::hex << run.exitCode;
}

// One message box that names the file and what is wrong with it, then exit code 1: the fatal-error
// path ran to its end, exit routine included, without a crash on the way.
void ExpectClearFatalEnd(const ChildResult& run, const MainWindowCloser& closer, const std::string& library,
                         const char* saying) {
    EXPECT_FALSE(run.timedOut);
    EXPECT_FALSE(run.crashDebuggerStarted) << "a crash dialog";
    EXPECT_FALSE(closer.closed) << "the main window showed";
    EXPECT_EQ(run.messageBoxCount, 1) << run.messageBoxText;
    EXPECT_TRUE(TextSays(run.messageBoxText, library)) << run.messageBoxText;
    EXPECT_TRUE(TextSays(run.messageBoxText, saying)) << run.messageBoxText;
    EXPECT_EQ(run.exitCode, 1u) << std::hex << run.exitCode;
}

// Denies everyone the adding of files and folders to a directory, as a folder under Program Files
// is closed to a player without administrator rights; the old access list comes back at the end.
class NewFilesDenied {
public:
    explicit NewFilesDenied(std::string dir) : dir_(std::move(dir)) {
        if (GetNamedSecurityInfoA(dir_.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                  &oldList_, nullptr, &oldDescriptor_) != ERROR_SUCCESS)
            return;
        BYTE everyone[SECURITY_MAX_SID_SIZE];
        DWORD sidSize = sizeof everyone;
        if (!CreateWellKnownSid(WinWorldSid, nullptr, everyone, &sidSize)) return;
        EXPLICIT_ACCESS_A deny{};
        deny.grfAccessPermissions = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY;
        deny.grfAccessMode = DENY_ACCESS;
        deny.Trustee.TrusteeForm = TRUSTEE_IS_SID;
        deny.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
        deny.Trustee.ptstrName = reinterpret_cast<LPSTR>(everyone);
        PACL list = nullptr;
        if (SetEntriesInAclA(1, &deny, oldList_, &list) != ERROR_SUCCESS) return;
        applied_ = SetNamedSecurityInfoA(dir_.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, list,
                                         nullptr) == ERROR_SUCCESS;
        LocalFree(list);
    }
    ~NewFilesDenied() {
        if (applied_)
            SetNamedSecurityInfoA(dir_.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, oldList_,
                                  nullptr);
        if (oldDescriptor_) LocalFree(oldDescriptor_);
    }
    NewFilesDenied(const NewFilesDenied&) = delete;
    NewFilesDenied& operator=(const NewFilesDenied&) = delete;

    // Whether a new file is now refused there, to this process too.
    bool Refused() const {
        const std::string probe = dir_ + "\\write_probe.tmp";
        framework::UniqueHandle file(
            CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        return !file;
    }

private:
    std::string dir_;
    PSECURITY_DESCRIPTOR oldDescriptor_ = nullptr;
    PACL oldList_ = nullptr;  // inside oldDescriptor_
    bool applied_ = false;
};

}  // namespace

TEST(SkinAbuse, InAnEmptyFolderTheLibraryIsWrittenHiddenAndTheWindowComesSkinned) {
    ToolFolder folder;
    MainWindowCloser closer;
    const ChildResult run = RunTool(folder, closer);
    ExpectNormalEnd(run, closer);
    EXPECT_EQ(FileBytes(folder.Library()), framework::ResourceBytes(IDR_SKIN_LIBRARY));
    EXPECT_EQ(GetFileAttributesA(folder.Library().c_str()), HiddenAttributesAsReported());
}

// Windows refuses the file through the folder's access list, administrators included. Wine keeps the
// list but enforces it only through the Unix permissions it derives from it (the folder becomes
// r-x for all): that stops any user but root, the user of CI. For root the folder is closed to new
// files the one way that holds for root as well: between the tool's creation and its first
// instruction the folder is moved away and a file takes its name, so the folder that the tool's path
// names can hold no file. (Windows would refuse that move: the folder holds a running program.)
TEST(SkinAbuse, AFolderClosedToNewFilesEndsTheToolWithAClearMessage) {
    ToolFolder folder;
    MainWindowCloser closer;
    ChildResult run;
    bool refused = false;
    {
        NewFilesDenied denied(folder.dir());
        refused = denied.Refused();
        if (refused) run = RunTool(folder, closer);
    }
    std::string whereTheToolIs = folder.dir();
    if (!refused) {
        ASSERT_TRUE(RunningOnWine()) << "the folder's access list did not refuse a new file";
        whereTheToolIs = folder.Beside("moved");
        run = RunTool(folder, closer, [&](const PROCESS_INFORMATION&) {
            ASSERT_TRUE(MoveFileA(folder.dir().c_str(), whereTheToolIs.c_str()));
            ASSERT_TRUE(WriteBytes(folder.dir(), reinterpret_cast<const std::uint8_t*>("x"), 1));
        });
    }
    ExpectClearFatalEnd(run, closer, folder.Library(), "could not write");
    EXPECT_EQ(GetFileAttributesA((whereTheToolIs + "\\SkinH_EL.dll").c_str()), INVALID_FILE_ATTRIBUTES);
}

// Our own library held open by another program: it exists, so it is not written. A reader that shares
// reading (a scanner, say) keeps nothing from the tool; a holder that shares nothing keeps the tool
// from comparing the file, and the tool ends, naming the holder as the cause.
TEST(SkinAbuse, AHeldLibraryIsLeftAsItIsAndTheToolRunsBesideAReaderOrEndsClearly) {
    const std::vector<std::uint8_t> image = framework::ResourceBytes(IDR_SKIN_LIBRARY);
    for (const DWORD sharing : {DWORD{FILE_SHARE_READ}, DWORD{0}}) {
        SCOPED_TRACE(sharing ? "shares reading" : "shares nothing");
        ToolFolder folder;
        ASSERT_TRUE(WriteBytes(folder.Library(), image.data(), image.size()));
        MainWindowCloser closer;
        ChildResult run;
        {
            framework::UniqueHandle holder(CreateFileA(folder.Library().c_str(), GENERIC_READ, sharing, nullptr,
                                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(holder);
            run = RunTool(folder, closer);
        }
        if (sharing) {
            ExpectNormalEnd(run, closer);
        } else {
            ExpectClearFatalEnd(run, closer, folder.Library(), "could not be loaded");
            EXPECT_TRUE(TextSays(run.messageBoxText, "Close any program that holds it")) << run.messageBoxText;
        }
        EXPECT_EQ(FileBytes(folder.Library()), image);
    }
}

// Only the library this Quorvel carries is ever loaded: another file of that name, a library whose
// DllMain would run with the tool's rights among them, ends the tool with a clear message, unloaded
// and left as it was.
TEST(SkinAbuse, ABrokenOrForeignLibraryIsNeverLoadedAndEndsTheToolWithAClearMessage) {
    const std::vector<std::uint8_t> image = framework::ResourceBytes(IDR_SKIN_LIBRARY);
    ASSERT_GT(image.size(), 64u);
    constexpr char kNotOurs[] = "is not the skin library this Quorvel carries";
    const struct {
        const char* what;
        std::function<bool(const ToolFolder&)> make;
        const char* saying;
    } cases[] = {
        {"a few bytes", [&](const ToolFolder& f) { return WriteBytes(f.Library(), image.data(), 64); }, kNotOurs},
        {"half the image", [&](const ToolFolder& f) { return WriteBytes(f.Library(), image.data(), image.size() / 2); },
         kNotOurs},
        {"a folder", [](const ToolFolder& f) { return CreateDirectoryA(f.Library().c_str(), nullptr) != FALSE; },
         "a folder of that name is in the way"},
        {"another program's library",
         [](const ToolFolder& f) {
             return CopyFileA(BesideTest(kForeignLibrary).c_str(), f.Library().c_str(), TRUE) != FALSE;
         },
         kNotOurs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ToolFolder folder;
        ASSERT_TRUE(c.make(folder));
        const std::vector<std::uint8_t> before = FileBytes(folder.Library());
        const bool wasFolder = IsDirectory(folder.Library());
        MainWindowCloser closer;
        const ChildResult run = RunTool(folder, closer);
        ExpectClearFatalEnd(run, closer, folder.Library(), c.saying);
        if (c.saying == kNotOurs) {
            EXPECT_TRUE(TextSays(run.messageBoxText, "Delete it so that Quorvel writes its own")) << run.messageBoxText;
        }
        EXPECT_EQ(GetFileAttributesA(folder.Path("foreign_library_ran.txt").c_str()), INVALID_FILE_ATTRIBUTES)
            << "the foreign library was loaded";
        EXPECT_EQ(FileBytes(folder.Library()), before) << "replaced";
        EXPECT_EQ(IsDirectory(folder.Library()), wasFolder);
    }
}

namespace {

std::wstring Widened(const std::string& ansi) { return framework::WideFromCodePage(ansi, CP_ACP); }

std::wstring LongForm(const std::wstring& path) { return framework::ExtendedLengthPath(path); }

// Removes a file or a directory with all in it, at any name and length.
void RemoveWideTree(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(LongForm(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    SetFileAttributesW(LongForm(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileW(LongForm(path).c_str());
        return;
    }
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(LongForm(path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") RemoveWideTree(path + L"\\" + name);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(LongForm(path).c_str());
}

// The player's folder named in any script, or nested to any depth ("\" between levels), holding a copy
// of the tool; removed with all in it.
class WideToolFolder {
public:
    explicit WideToolFolder(const std::wstring& name) : top_(Widened(scratch_.dir())), dir_(top_ + L"\\" + name) {
        for (std::size_t at = dir_.find(L'\\', top_.size() + 1); at != std::wstring::npos; at = dir_.find(L'\\', at + 1))
            CreateDirectoryW(LongForm(dir_.substr(0, at)).c_str(), nullptr);
        CreateDirectoryW(LongForm(dir_).c_str(), nullptr);
        CopyFileW(Widened(BesideTest(kTool)).c_str(), LongForm(Path(L"Quorvel.exe")).c_str(), FALSE);
    }
    ~WideToolFolder() {
        const std::size_t first = dir_.find(L'\\', top_.size() + 1);
        RemoveWideTree(first == std::wstring::npos ? dir_ : dir_.substr(0, first));
    }
    WideToolFolder(const WideToolFolder&) = delete;
    WideToolFolder& operator=(const WideToolFolder&) = delete;

    const std::wstring& top() const { return top_; }
    const std::wstring& dir() const { return dir_; }
    std::wstring Path(const std::wstring& name) const { return dir_ + L"\\" + name; }

private:
    const ScratchDirectory scratch_{"paths"};  // first: the names below are made from it
    const std::wstring top_, dir_;
};

std::vector<std::uint8_t> WideFileBytes(const std::wstring& path) {
    framework::UniqueHandle file(CreateFileW(LongForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                             OPEN_EXISTING, 0, nullptr));
    std::vector<std::uint8_t> bytes(file ? GetFileSize(file.get(), nullptr) : 0);
    DWORD read = 0;
    if (file && !bytes.empty()) ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    bytes.resize(read);
    return bytes;
}

// Which file a path names, however it is spelt: its volume and index.
std::optional<std::array<DWORD, 3>> FileIdentity(const std::wstring& path) {
    framework::UniqueHandle file(CreateFileW(LongForm(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                             nullptr, OPEN_EXISTING, 0, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file || !GetFileInformationByHandle(file.get(), &information)) return std::nullopt;
    return std::array<DWORD, 3>{information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
}

// The running process whose program is that file, open to be waited for and ended; none while no
// such process runs. Each test runs its own copy of the tool, so this is the test's and no other's.
framework::UniqueHandle ProcessOfProgram(const std::wstring& program) {
    const auto identity = FileIdentity(program);
    framework::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = identity && snapshot && Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
        if (lstrcmpiW(entry.szExeFile, L"Quorvel.exe") != 0) continue;
        framework::UniqueHandle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE,
                                                    FALSE, entry.th32ProcessID));
        std::wstring image(32768, L'\0');
        DWORD length = static_cast<DWORD>(image.size());
        if (!process || !QueryFullProcessImageNameW(process.get(), 0, image.data(), &length)) continue;
        image.resize(length);
        if (FileIdentity(image) == identity) return process;
    }
    return {};
}

// Windows' CreateProcess takes no program path longer than MAX_PATH, and Wine's neither: a player
// reaches such a folder only by starting the tool from a Unix shell under Wine. This starts it as that
// shell does, through Wine's loader with the program's Unix path; the loader's own process is not the
// tool's, so the tool is found by its program, its window by that process, and it is ended when it
// outlives the timeout. Empty when not on Wine.
ChildResult RunFromUnixShell(const std::wstring& program, MainWindowCloser& closer) {
    using UnixName = char*(CDECL*)(const wchar_t*);
    using DosName = wchar_t*(CDECL*)(const char*);
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")));
    const auto dosName = reinterpret_cast<DosName>(reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_dos_file_name")));
    char loader[MAX_PATH] = {};
    ChildResult result;
    if (!unixName || !dosName || !GetEnvironmentVariableA("WINELOADER", loader, MAX_PATH)) return result;
    char* unixProgram = unixName(LongForm(program).c_str());
    wchar_t* dosLoader = dosName(loader);
    // The loader finds itself through its first argument, which must be its Unix path.
    std::wstring commandLine = L"\"" + Widened(loader) + L"\" \"" + Widened(unixProgram) + L"\"";
    const std::wstring loaderProgram = dosLoader;
    HeapFree(GetProcessHeap(), 0, unixProgram);
    HeapFree(GetProcessHeap(), 0, dosLoader);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(loaderProgram.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
        return result;
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    framework::UniqueHandle tool;
    const DWORD begun = GetTickCount();
    const auto inTime = [begun] { return GetTickCount() - begun < kRunTimeoutMs; };
    while (!tool && inTime()) {
        tool = ProcessOfProgram(program);
        if (!tool) Sleep(50);
    }
    const DWORD toolId = tool ? GetProcessId(tool.get()) : 0;
    while (tool && inTime() && WaitForSingleObject(tool.get(), 50) == WAIT_TIMEOUT) {
        closer.Poll(toolId);
        result.messageBoxCount = std::max(result.messageBoxCount,
                                          static_cast<int>(practice::ProcessWindows(toolId, "#32770").size()));
    }
    if (!tool || WaitForSingleObject(tool.get(), 0) != WAIT_OBJECT_0) {
        if (!tool) tool = ProcessOfProgram(program);  // one that came after the search gave up
        if (tool) {
            TerminateProcess(tool.get(), 98);
            WaitForSingleObject(tool.get(), 5000);
        }
        result.timedOut = true;
        return result;
    }
    GetExitCodeProcess(tool.get(), &result.exitCode);
    return result;
}

}  // namespace

// Run under code page 1252 and, registered a second time, under 936 (QUORVEL_EXPECTED_ACP names the
// page the run is meant for). The tool finds its own folder by its whole name, writes the library
// there, hidden, and nowhere else.
TEST(ToolPaths, TheToolRunsFromAFolderOfAnyNameAndLength) {
    char expected[16] = {};
    if (GetEnvironmentVariableA("QUORVEL_EXPECTED_ACP", expected, sizeof expected)) {
        ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected))) << "the run's locale did not take";
    }
    const std::vector<std::uint8_t> image = framework::ResourceBytes(IDR_SKIN_LIBRARY);
    const struct {
        const char* what;
        std::wstring name;
    } cases[] = {
        {"CJK", L"\u6E38\u620F\u6D4B\u8BD5"},
        {"Cyrillic", L"\u0418\u0433\u0440\u044B"},
        {"Hangul", L"\uAC8C\uC784 \uD14C\uC2A4\uD2B8"},
        {"over 600 characters", DeepFolderName(610)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WideToolFolder folder(c.name);
        ASSERT_FALSE(WideFileBytes(folder.Path(L"Quorvel.exe")).empty());
        MainWindowCloser closer;
        ProgramStart start;
        start.wideCommandLine = L"\"" + folder.Path(L"Quorvel.exe") + L"\"";
        start.whileRunning = [&closer](DWORD processId) { closer.Poll(processId); };
        start.timeoutMs = kRunTimeoutMs;
        if (folder.Path(L"Quorvel.exe").size() < MAX_PATH) {
            ExpectNormalEnd(RunProgram(start), closer);
        } else {
            if (!RunningOnWine()) continue;
            ExpectNormalEnd(RunFromUnixShell(folder.Path(L"Quorvel.exe"), closer), closer);
        }
        EXPECT_EQ(WideFileBytes(folder.Path(L"SkinH_EL.dll")), image);
        EXPECT_EQ(GetFileAttributesW(LongForm(folder.Path(L"SkinH_EL.dll")).c_str()), HiddenAttributesAsReported());
        for (std::wstring above = folder.dir(); above.size() > folder.top().size();) {
            above.resize(above.find_last_of(L'\\'));
            EXPECT_EQ(GetFileAttributesW(LongForm(above + L"\\SkinH_EL.dll").c_str()), INVALID_FILE_ATTRIBUTES)
                << "written in a folder above";
        }
    }
}
