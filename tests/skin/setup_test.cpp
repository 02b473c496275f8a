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

// A directory holding a copy of the probe.
class Sandbox : public ScratchDirectory {
public:
    // A new box gets the probe alone: there is no SkinH_EL.dll until a test puts one there or the
    // probe writes it.
    Sandbox() : ScratchDirectory("skin") { CopyFromBesideTest("skin_probe.exe"); }
    std::string Library() const { return Path("SkinH_EL.dll"); }
};

// Starts the probe with the given calls and waits for it.
ChildResult RunProbe(const Sandbox& box, const std::string& calls, const std::string& currentDirectory = "") {
    // The path is quoted because a scratch directory may have spaces in its name. The calls stay
    // outside the quotes, so that each word reaches the probe as an argument of its own.
    ProgramStart start;
    start.commandLine = framework::JoinTexts({"\"", box.Path("skin_probe.exe"), "\" ", calls});
    // Left empty, the current directory is the box itself. Passing another one separates "beside
    // the program" from "in the current directory".
    start.currentDirectory = currentDirectory.empty() ? box.dir() : currentDirectory;
    start.timeoutMs = 30000;
    const ChildResult run = RunProgram(start);
    // An ASSERT would not compile in a function that returns a value, so a time-out is only noted
    // here and the caller still gets the result to check.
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

// Each call as the library receives it, recorded by a stand-in that is also a foreign SkinH_EL.dll.
TEST(SkinSetup, AForeignLibraryIsUsedAsItIsAndGetsTheseCalls) {
    Sandbox box;
    // The recorder finds its own directory from its module path, so under this name it leaves
    // calls.log and the attach files in the box.
    ASSERT_TRUE(CopyFileA(BesideTest("skin_recorder.dll").c_str(), box.Library().c_str(), FALSE));
    const std::vector<std::uint8_t> recorder = FileBytes(box.Library());

    // The numbers lie on both sides of the range's ends: 2 and 58 hand over a skin, while 0, 59
    // and -1 reach the library as null with size 0.
    const ChildResult run = RunProbe(box, "aero apply:2 apply:0 apply:59 apply:58 apply:-1");
    EXPECT_EQ(run.exitCode, 0u) << run.messageBoxText;
    // The order of lines is the order of calls. An empty password is expected, not a null one,
    // which would be logged as "(null)". The word "copy" says that the bytes lay outside the exe's
    // image; a null call has no such word because the recorder adds it only when there is data.
    EXPECT_EQ(FileText(box.Path("calls.log")),
              "aero 1\n"
              "attach bytes " + std::to_string(framework::ResourceBytes(IDR_SKIN_BASE + 2).size()) + " password='' 0 0 0 copy\n"
              "attach null 0 password='' 0 0 0\n"
              "attach null 0 password='' 0 0 0\n"
              "attach bytes " + std::to_string(framework::ResourceBytes(IDR_SKIN_BASE + 58).size()) + " password='' 0 0 0 copy\n"
              "attach null 0 password='' 0 0 0\n");
    // The recorder counts null calls too but writes no file for them: apply:2 is attach 1, apply:0
    // and apply:59 are 2 and 3, so apply:58 leaves its bytes in attach_4.bin.
    const std::vector<std::uint8_t> skin2 = FileBytes(box.Path("attach_1.bin"));
    EXPECT_EQ(skin2, framework::ResourceBytes(IDR_SKIN_BASE + 2));
    // The next check reads four bytes, so a shorter skin has to stop the test first.
    ASSERT_GE(skin2.size(), 4u);
    EXPECT_TRUE(std::equal(skin2.begin(), skin2.begin() + 4, ".SHE"));
    EXPECT_EQ(FileBytes(box.Path("attach_4.bin")), framework::ResourceBytes(IDR_SKIN_BASE + 58));
    EXPECT_EQ(FileBytes(box.Library()), recorder) << "a file of that name is never replaced";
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

// The second case calls only "aero", yet the message has to name SkinH_AttachRes: both entry
// points must be found before either is used, so a half-fitting library fails at once and not at
// the first skin.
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
        // A fresh box for each case keeps the exit log to the line of this one run.
        Sandbox box;
        if (c.source) {
            ASSERT_TRUE(CopyFileA(BesideTest(c.source).c_str(), box.Library().c_str(), FALSE)) << c.what;
        } else {
            // The stream is a temporary that closes at the end of the statement, so the text is on
            // disk, and the file no longer held, before the probe starts.
            std::ofstream(box.Library(), std::ios::binary) << "This is not a library.";
        }
        const ChildResult run = RunProbe(box, c.calls);
        EXPECT_EQ(run.exitCode, 1u) << c.what;
        EXPECT_TRUE(TextSays(run.messageBoxText, box.Library())) << c.what << ": " << run.messageBoxText;
        EXPECT_TRUE(TextSays(run.messageBoxText, c.named)) << c.what << ": " << run.messageBoxText;
        EXPECT_EQ(FileText(box.Path("exit_routine.log")), "exit\n") << c.what;
    }
}

// Every failure is told in Chinese first and English below, each naming the file, with advice that fits
// the cause: only a file that another program holds is met with "close any program that holds it".
TEST(SkinSetup, EachFailureIsToldInBothLanguagesWithAdviceThatFitsItsCause) {
    // The folder's name is itself two Chinese characters, U+6E38 and U+620F, which the search for
    // Chinese text below has to leave out.
    const std::wstring path = L"C:\\\u6E38\u620F\\SkinH_EL.dll";
    const struct {
        const char* what;
        SkinLibraryFailure failure;
        // ERROR_SUCCESS stands for a cause with no system error behind it; the message then
        // carries no number.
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
        {"load, not a library", SkinLibraryFailure::NotLoaded, ERROR_BAD_EXE_FORMAT, L"could not be loaded",
         L"delete it so that Quorvel writes it afresh"},
        {"a folder", SkinLibraryFailure::FolderInTheWay, ERROR_SUCCESS, L"a folder of that name is in the way",
         L"Move or rename that folder"},
        {"an entry point missing", SkinLibraryFailure::NoEntryPoint, ERROR_SUCCESS,
         L"has no entry point SkinH_AttachRes", L"Delete it or move it away"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring text =
            framework::PlayerMessageText(SkinLibraryFailureMessage(c.failure, path, c.error, "SkinH_AttachRes"), true);
        // Where the English phrase begins serves as the border between the two parts. It has to be
        // found, since the iterator arithmetic below would be invalid with npos.
        const std::size_t english = text.find(c.saying);
        ASSERT_NE(english, std::wstring::npos) << text;
        // Looks for a character of the main CJK block before the border. Without the two
        // exceptions, the path alone would pass for a Chinese sentence.
        const bool chineseFirst = std::any_of(text.begin(), text.begin() + english,
                                              [](wchar_t ch) { return ch >= 0x4E00 && ch <= 0x9FFF && ch != 0x6E38 && ch != 0x620F; });
        EXPECT_TRUE(chineseFirst) << text;
        // A path that is missing altogether fails here too, because npos is greater than any
        // position.
        EXPECT_LT(text.find(path), english) << "named in the Chinese part";
        EXPECT_NE(text.find(path, english), std::wstring::npos) << "named in the English part";
        EXPECT_NE(text.find(c.advice, english), std::wstring::npos) << text;
        const bool held = c.error == ERROR_SHARING_VIOLATION;
        // Checked both ways over the whole text: the advice must be there for a sharing violation
        // and must not slip into any other message.
        EXPECT_EQ(text.find(L"Close any program") != std::wstring::npos, held) << text;
        // For example, ERROR_SHARING_VIOLATION is 32 and must appear as "(error 32)", while a case
        // with error 0 must not show "(error 0)".
        EXPECT_EQ(text.find(L"(error " + std::to_wstring(c.error) + L")") != std::wstring::npos, c.error != 0) << text;
    }
}
