// The tool's skin set-up, run as the tool runs it: a child process started from a directory of the
// test's own, with whatever SkinH_EL.dll (or none) the case needs beside it.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>

#include "framework/files.h"
#include "framework/text.h"
#include "resources/resource_ids.h"
#include "skin/skin_setup.h"
#include "support/child_process.h"
#include "support/scratch_directory.h"

namespace {

// The bytes are compared untranslated, so a log matches only if its lines end in the bare "\n"
// that the probe and the recorder write in binary mode.
std::string FileText(const std::string& path) {
    const std::vector<std::uint8_t> bytes = FileBytes(path);
    return {bytes.begin(), bytes.end()};
}

// A directory holding a copy of a probe: by default the one that carries our library.
class Sandbox : public ScratchDirectory {
public:
    explicit Sandbox(const char* probe = "skin_probe.exe") : ScratchDirectory("skin"), probe_(probe) {
        CopyFromBesideTest(probe);
    }
    std::string Library() const { return Path("SkinH_EL.dll"); }
    std::string Probe() const { return Path(probe_); }

private:
    std::string probe_;
};

// Starts the probe with the given calls and waits for it.
ChildResult RunProbe(const Sandbox& box, const std::string& calls, const std::string& currentDirectory = "") {
    ProgramStart start;
    start.commandLine = framework::JoinTexts({"\"", box.Probe(), "\" ", calls});
    start.currentDirectory = currentDirectory.empty() ? box.dir() : currentDirectory;
    start.timeoutMs = 30000;
    const ChildResult run = RunProgram(start);
    EXPECT_FALSE(run.timedOut) << "the probe did not end";
    return run;
}

FILETIME LastWrite(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

}  // namespace

TEST(SkinSetup, FirstStartWritesTheHiddenLibraryAndLaterStartsLeaveIt) {
    Sandbox box;
    const std::vector<std::uint8_t> image = framework::ResourceBytes(IDR_SKIN_LIBRARY);
    // Without the resource, the comparisons with it below would prove nothing, so the test stops
    // here.
    ASSERT_FALSE(image.empty());

    const ChildResult first = RunProbe(box, "aero apply:2");
    EXPECT_EQ(first.exitCode, 0u);
    EXPECT_EQ(first.messageBoxCount, 0) << first.messageBoxText;
    EXPECT_EQ(FileBytes(box.Library()), image);
    EXPECT_EQ(GetFileAttributesA(box.Library().c_str()), HiddenAttributesAsReported());
    // The probe appends one line for each time its exit routine runs, so a single line means that
    // it ran exactly once.
    EXPECT_EQ(FileText(box.Path("exit_routine.log")), "exit\n");

    // The user's own attributes and the file itself survive the next start.
    ASSERT_TRUE(SetFileAttributesA(box.Library().c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    // Taken after the attributes were changed and before the second start, so that only the probe
    // can account for a difference.
    const FILETIME written = LastWrite(box.Library());
    const ChildResult second = RunProbe(box, "aero apply:2");
    EXPECT_EQ(second.exitCode, 0u) << second.messageBoxText;
    // Neither attribute is the hidden one, so a start that hid an existing file again would show
    // here.
    EXPECT_EQ(GetFileAttributesA(box.Library().c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    const FILETIME after = LastWrite(box.Library());
    // Writing the same image again would pass the comparison of bytes below, but it would move the
    // time of the last write.
    EXPECT_EQ(CompareFileTime(&written, &after), 0);
    EXPECT_EQ(FileBytes(box.Library()), image);
}

// Each call as the library receives it, recorded by a stand-in that a second probe carries as its
// library, so that it is written and loaded as ours is.
TEST(SkinSetup, TheCarriedLibraryGetsTheseCalls) {
    Sandbox box("skin_recording_probe.exe");
    const ChildResult run = RunProbe(box, "aero apply:2 apply:0 apply:59 apply:58 apply:-1");
    EXPECT_EQ(run.exitCode, 0u) << run.messageBoxText;
    EXPECT_EQ(FileBytes(box.Library()), FileBytes(BesideTest("skin_recorder.dll")));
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
}

// The library is loaded by its full path: a SkinH_EL.dll elsewhere on the search path is never taken,
// here one in the current directory, while the run directory has a directory of that name.
TEST(SkinSetup, ADirectoryOfThatNameIsLeftAloneAndEndsTheToolThroughTheFatalPath) {
    // The first box gets the directory in the way; the second holds a working recorder that a load
    // by bare name could pick up.
    Sandbox box, elsewhere;
    ASSERT_TRUE(CreateDirectoryA(box.Library().c_str(), nullptr));
    ASSERT_TRUE(CopyFileA(BesideTest("skin_recorder.dll").c_str(), elsewhere.Library().c_str(), FALSE));

    // Making sure of the library does not count the directory as a failure. The tool ends only
    // when a later call has to load it, as the second run shows.
    EXPECT_EQ(RunProbe(box, "ensure").exitCode, 0u);
    EXPECT_TRUE(GetFileAttributesA(box.Library().c_str()) & FILE_ATTRIBUTE_DIRECTORY);

    const ChildResult run = RunProbe(box, "aero", elsewhere.dir());
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_TRUE(TextSays(run.messageBoxText, box.Library())) << run.messageBoxText;
    EXPECT_TRUE(TextSays(run.messageBoxText, "a folder of that name is in the way")) << run.messageBoxText;
    // Both runs append to the same log: one line from the normal end of "ensure", one from the
    // fatal end of "aero".
    EXPECT_EQ(FileText(box.Path("exit_routine.log")), "exit\n" "exit\n") << "once in each run";
    // The recorder creates calls.log at its first recorded call, so its absence shows that none of
    // its entry points was called.
    EXPECT_EQ(GetFileAttributesA(elsewhere.Path("calls.log").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(GetFileAttributesA(box.Library().c_str()) & FILE_ATTRIBUTE_DIRECTORY);
}

// Only the library the probe carries is loaded: any other file of that name ends the tool through the
// fatal path and is left as it was. Our library one byte short, one byte longer, or with one byte
// changed where the loader never looks (the last byte, padding) is another file too.
TEST(SkinSetup, AFileThatIsNotTheCarriedLibraryIsNeverLoadedAndEndsTheToolThroughTheFatalPath) {
    const std::vector<std::uint8_t> ours = framework::ResourceBytes(IDR_SKIN_LIBRARY);
    ASSERT_GT(ours.size(), 64u);
    std::vector<std::uint8_t> changed = ours;
    changed.at(changed.size() - 1) ^= 0x01;
    std::vector<std::uint8_t> longer = ours;
    longer.push_back(0);
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* calls;
    } cases[] = {
        {"not a DLL", {'t', 'e', 'x', 't'}, "apply:2"},
        {"an empty file", {}, "aero"},
        {"ours cut short", {ours.begin(), ours.end() - 1}, "aero"},
        {"ours one byte longer", longer, "aero"},
        {"ours with its last byte changed", changed, "apply:2"},
        {"another library with both entry points", FileBytes(BesideTest("skin_recorder.dll")), "aero apply:2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        {
            std::ofstream out(box.Library(), std::ios::binary);
            out.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        }
        const ChildResult run = RunProbe(box, c.calls);
        EXPECT_EQ(run.exitCode, 1u);
        EXPECT_TRUE(TextSays(run.messageBoxText, box.Library())) << run.messageBoxText;
        EXPECT_TRUE(TextSays(run.messageBoxText, "is not the skin library this Quorvel carries")) << run.messageBoxText;
        EXPECT_EQ(FileText(box.Path("exit_routine.log")), "exit\n");
        EXPECT_EQ(FileBytes(box.Library()), c.bytes) << "replaced";
        EXPECT_EQ(GetFileAttributesA(box.Path("calls.log").c_str()), INVALID_FILE_ATTRIBUTES) << "the recorder ran";
    }
}

// Every failure is told in Chinese first and English below, each naming the file, with advice that fits
// the cause: only a file that another program holds is met with "close any program that holds it".
TEST(SkinSetup, EachFailureIsToldInBothLanguagesWithAdviceThatFitsItsCause) {
    const std::wstring path = L"C:\\\u6E38\u620F\\SkinH_EL.dll";
    const struct {
        const char* what;
        SkinLibraryFailure failure;
        DWORD error;
        const wchar_t* saying;
        const wchar_t* advice;
    } cases[] = {
        {"write, held", SkinLibraryFailure::NotWritten, ERROR_SHARING_VIOLATION, L"could not write its skin library",
         L"Close any program that holds it"},
        {"write, refused", SkinLibraryFailure::NotWritten, ERROR_ACCESS_DENIED, L"could not write its skin library",
         L"a folder where you may create files"},
        {"write, no folder", SkinLibraryFailure::NotWritten, ERROR_PATH_NOT_FOUND, L"could not write its skin library",
         L"a folder where you may create files"},
        {"write, disk full", SkinLibraryFailure::NotWritten, ERROR_DISK_FULL, L"could not write its skin library",
         L"The disk is full"},
        {"load, held", SkinLibraryFailure::NotLoaded, ERROR_SHARING_VIOLATION, L"could not be loaded",
         L"Close any program that holds it"},
        {"load, refused", SkinLibraryFailure::NotLoaded, ERROR_ACCESS_DENIED, L"could not be loaded",
         L"give yourself read access"},
        {"load, damaged", SkinLibraryFailure::NotLoaded, ERROR_READ_FAULT, L"could not be loaded",
         L"delete it so that Quorvel writes it afresh"},
        {"a folder", SkinLibraryFailure::FolderInTheWay, ERROR_SUCCESS, L"a folder of that name is in the way",
         L"Move or rename that folder"},
        {"another file", SkinLibraryFailure::NotOurs, ERROR_SUCCESS, L"is not the skin library this Quorvel carries",
         L"Delete it so that Quorvel writes its own at its next start"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring text =
            framework::PlayerMessageText(SkinLibraryFailureMessage(c.failure, path, c.error), true);
        const std::size_t english = text.find(c.saying);
        ASSERT_NE(english, std::wstring::npos) << text;
        const bool chineseFirst = std::any_of(text.begin(), text.begin() + english,
                                              [](wchar_t ch) { return ch >= 0x4E00 && ch <= 0x9FFF && ch != 0x6E38 && ch != 0x620F; });
        EXPECT_TRUE(chineseFirst) << text;
        EXPECT_LT(text.find(path), english) << "named in the Chinese part";
        EXPECT_NE(text.find(path, english), std::wstring::npos) << "named in the English part";
        EXPECT_NE(text.find(c.advice, english), std::wstring::npos) << text;
        const bool held = c.error == ERROR_SHARING_VIOLATION;
        EXPECT_EQ(text.find(L"Close any program") != std::wstring::npos, held) << text;
        EXPECT_EQ(text.find(L"(error " + std::to_wstring(c.error) + L")") != std::wstring::npos, c.error != 0) << text;
    }
}
