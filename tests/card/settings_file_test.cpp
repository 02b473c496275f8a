// Quorvel.ini on the disk: what it reads, what it reports, that reading leaves the file as it was,
// and that a save is whole or not at all, with Windows' answers where Wine's are laxer.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "card/calibration_file.h"
#include "card/settings_file.h"
#include "framework/files.h"
#include "framework/handles.h"
#include "support/import_patch.h"

namespace {

const CardCalibration kCalibrated{593, 653, {{230, 210, 40}, {210, 40, 60}, {40, 90, 220}, 9}};

// Runs the settings reader and the calibration save against a real file in the temp directory,
// since the profile API works on paths rather than on text in memory. A test puts raw bytes there
// with Write, or leaves the file missing, calls the code, then checks both the settings it got and
// the bytes left behind. Deleting the file before and after a test keeps one test's contents from
// reaching the next. The path test at the end needs no file and so stands outside the fixture.
class SettingsFileTest : public testing::Test {
protected:
    void SetUp() override {
        wchar_t directory[MAX_PATH] = L"";
        GetTempPathW(MAX_PATH, directory);
        // GetTempPathW ends its result with a backslash, so the name follows directly.
        path_ = std::wstring(directory) + L"quorvel_settings_test.ini";
        // A run that died before TearDown may have left the file, which would break the test that
        // expects none. With no file the call fails, and that is ignored.
        DeleteFileW(path_.c_str());
    }
    void TearDown() override { DeleteFileW(path_.c_str()); }

    framework::UniqueHandle Open(DWORD access, DWORD disposition) const {
        return framework::UniqueHandle(
            CreateFileW(path_.c_str(), access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    // Bytes go out unconverted, so marks, NULs and UTF-16 arrive as given; CREATE_ALWAYS empties
    // an existing file first.
    void Write(const std::string& text) {
        const auto file = Open(GENERIC_WRITE, CREATE_ALWAYS);
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
    }
    // A file that cannot be read gives the empty string, just as an empty one does.
    std::string Contents() const {
        const std::optional<framework::ByteSet> bytes = framework::ReadByteSet(path_);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string{};
    }
    FILETIME LastWrite() const {
        FILETIME written{};
        GetFileTime(Open(GENERIC_READ, OPEN_EXISTING).get(), nullptr, nullptr, &written);
        return written;
    }

    std::wstring path_;
};

TEST_F(SettingsFileTest, NoFileGivesTheDefaultsAndMakesNone) {
    std::vector<SettingsProblem> problems;
    const CardSettings settings = ReadSettingsFile(path_, problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_FALSE(settings.point.has_value());
    EXPECT_EQ(settings.yellowKey, 0x31);
    EXPECT_EQ(GetFileAttributesW(path_.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SettingsFileTest, ValuesAreReadBadOnesReportedAndTheFileIsLeftAsItWas) {
    const std::string text =
        "; written by hand\r\n[Card]\r\nPoint = 593,653\r\nRed=\r\nTolerance=8\r\nYellow=240,200,20 ; a comment\r\n"
        "[Keys]\r\nBlue=0x4C\r\nYellow=" + std::string(300, '9') + "\r\n[Other]\r\nPoint=1,1\r\n";
    Write(text);
    const FILETIME before = LastWrite();
    std::vector<SettingsProblem> problems;
    const CardSettings settings = ReadSettingsFile(path_, problems);

    EXPECT_EQ(settings.point, (game_client::ClientPoint{593, 653}));
    EXPECT_EQ(settings.tolerance, 8);
    EXPECT_EQ(settings.blueKey, 0x4C);
    EXPECT_EQ(settings.red, game_client::kRedCard);
    EXPECT_EQ(settings.yellowKey, 0x31);
    std::string named;
    for (const SettingsProblem& problem : problems) named += "[" + problem.section + "] " + problem.key + ";";
    // What follows the value is the value, a comment too: such a value is reported.
    EXPECT_EQ(named, "[Card] Yellow;[Card] Red;[Keys] Yellow;");

    EXPECT_EQ(Contents(), text);
    const FILETIME after = LastWrite();
    EXPECT_EQ(CompareFileTime(&before, &after), 0);
}

TEST_F(SettingsFileTest, SavingACalibrationChangesItsKeysAloneAndReadsBackInEveryEncoding) {
    const CardCalibration& calibrated = kCalibrated;
    const std::string keys = "Point=593,653\r\nYellow=230,210,40\r\nRed=210,40,60\r\nTolerance=9\r\n";
    auto utf16 = [](std::string_view ascii) {
        std::string bytes;
        for (char c : ascii) bytes += {c, '\0'};
        return bytes;
    };
    // What the player kept after the lines: a megabyte the profile API reads as no key of [Card].
    const std::string junk(1 << 20, '#');
    struct Case {
        const char* what;
        std::string before, after;
    };
    const Case cases[] = {
        {"ANSI, a blank line, other sections and junk",
         "; mine\r\n\r\n[Keys]\r\nBlue=0x4C\r\n\r\n[Card]\r\nPoint=1,1\r\nWatchTimeout=4\r\n\r\n" + junk,
         "; mine\r\n\r\n[Keys]\r\nBlue=0x4C\r\n\r\n[Card]\r\nPoint=593,653\r\nWatchTimeout=4\r\n"
         "Yellow=230,210,40\r\nRed=210,40,60\r\nTolerance=9\r\n\r\n" + junk},
        {"UTF-8 with its mark and Chinese", "\xEF\xBB\xBF; \xE6\xA0\xA1\xE5\x87\x86\n[Keys]\nBlue=0x4C\n",
         "\xEF\xBB\xBF; \xE6\xA0\xA1\xE5\x87\x86\n[Keys]\nBlue=0x4C\n[Card]\nPoint=593,653\nYellow=230,210,40\n"
         "Red=210,40,60\nTolerance=9\n"},
        {"UTF-16 with its mark", "\xFF\xFE" + utf16("[Keys]\r\nBlue=0x4C\r\n[Card]\r\nTolerance=0\r\n"),
         "\xFF\xFE" + utf16("[Keys]\r\nBlue=0x4C\r\n[Card]\r\nTolerance=9\r\nPoint=593,653\r\n"
                            "Yellow=230,210,40\r\nRed=210,40,60\r\n")},
        {"no file", "", "[Card]\r\n" + keys},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileW(path_.c_str());
        if (!c.before.empty()) Write(c.before);
        ASSERT_FALSE(SaveCalibratedCard(path_, calibrated));
        EXPECT_TRUE(Contents() == c.after) << Contents().size() << " bytes, expected " << c.after.size();
        std::vector<SettingsProblem> problems;
        const CardSettings read = ReadSettingsFile(path_, problems);
        EXPECT_TRUE(problems.empty()) << ProblemsMessage(problems).englishWhat;
        EXPECT_EQ(read.point, (game_client::ClientPoint{593, 653}));
        EXPECT_EQ(read.yellow, calibrated.cards.yellow);
        EXPECT_EQ(read.red, calibrated.cards.red);
        EXPECT_EQ(read.tolerance, 9);
        EXPECT_EQ(read.blueKey, c.before.empty() ? 0x33 : 0x4C);
    }
}

// The system's own function, not the patched slot of this program's import table.
template <typename Function>
Function* Real(const char* name) {
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

// Windows' profile reader takes a UTF-8 mark for part of the first line (Wine's does not): the
// stand-in hands Wine's reader a copy whose first three bytes are no mark.
DWORD WINAPI ReadAsWindowsDoes(LPCWSTR section, LPCWSTR key, LPCWSTR fallback, LPWSTR value, DWORD size, LPCWSTR path) {
    std::optional<framework::ByteSet> bytes = framework::ReadByteSet(path);
    const std::wstring copy = std::wstring(path) + L".as-windows";
    if (bytes && bytes->size() >= 3 && (*bytes)[0] == 0xEF && (*bytes)[1] == 0xBB && (*bytes)[2] == 0xBF) {
        (*bytes)[0] = (*bytes)[1] = (*bytes)[2] = 'x';
        framework::WriteByteSet(copy, *bytes);
        path = copy.c_str();
    }
    const DWORD length = Real<decltype(GetPrivateProfileStringW)>("GetPrivateProfileStringW")(section, key, fallback, value, size, path);
    DeleteFileW(copy.c_str());
    return length;
}

// Windows refuses to make a file anew over a hidden or system one with other attributes.
HANDLE WINAPI CreateAsWindowsDoes(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                  DWORD disposition, DWORD flags, HANDLE templateFile) {
    constexpr DWORD kGuarded = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    const DWORD old = GetFileAttributesW(path);
    if ((disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) && old != INVALID_FILE_ATTRIBUTES &&
        (old & kGuarded) & ~(flags & kGuarded)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return Real<decltype(CreateFileW)>("CreateFileW")(path, access, share, security, disposition, flags, templateFile);
}

// A disk that fills up halfway through the write: half the bytes written, then Windows' error.
BOOL WINAPI WriteUntilTheDiskIsFull(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
    Real<decltype(WriteFile)>("WriteFile")(file, data, size / 2, written, overlapped);
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
}

// ReplaceFileW failing as its documentation says, with no backup asked for: 1176 leaves the
// replaced file gone and the replacement under its own name; 1177 the replaced one under another
// name and the replacement under its own.
DWORD replaceError = 0;
BOOL WINAPI ReplaceFailing(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR, DWORD, LPVOID, LPVOID) {
    if (replaceError == ERROR_UNABLE_TO_MOVE_REPLACEMENT) DeleteFileW(replaced);
    if (replaceError == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) MoveFileW(replaced, (std::wstring(replaced) + L".~old").c_str());
    (void)replacement;
    SetLastError(replaceError);
    return FALSE;
}

TEST_F(SettingsFileTest, AMarkAndCardOnLineOneReadBackAfterASaveAsWindowsReadsThem) {
    const ImportPatch reader("kernel32.dll", "GetPrivateProfileStringW", &ReadAsWindowsDoes);
    Write("\xEF\xBB\xBF[Card]\r\nPoint=1,2\r\n");
    ASSERT_FALSE(SaveCalibratedCard(path_, kCalibrated));
    EXPECT_EQ(Contents(), "\xEF\xBB\xBF[Card]\r\nPoint=593,653\r\nYellow=230,210,40\r\nRed=210,40,60\r\nTolerance=9\r\n");
    std::vector<SettingsProblem> problems;
    const CardSettings read = ReadSettingsFile(path_, problems);
    EXPECT_EQ(read.point, (game_client::ClientPoint{593, 653}));
    EXPECT_EQ(read.tolerance, 9);
    EXPECT_TRUE(problems.empty()) << ProblemsMessage(problems).englishWhat;
}

TEST_F(SettingsFileTest, AHiddenFileIsSavedAndStaysHidden) {
    const ImportPatch create("kernel32.dll", "CreateFileW", &CreateAsWindowsDoes);
    ASSERT_TRUE(create.installed());
    Write("[Card]\r\nPoint=1,2\r\n");
    ASSERT_TRUE(SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_HIDDEN));
    const std::optional<SettingRefusal> refused = SaveCalibratedCard(path_, kCalibrated);
    EXPECT_FALSE(refused) << refused->english;
    EXPECT_TRUE(GetFileAttributesW(path_.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    std::vector<SettingsProblem> problems;
    EXPECT_EQ(ReadSettingsFile(path_, problems).point, (game_client::ClientPoint{593, 653}));
    SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A save that cannot be whole leaves the file as it was, names why, and leaves nothing beside it.
TEST_F(SettingsFileTest, ASaveThatFailsLeavesTheOldFileWhole) {
    std::string lines;
    while (lines.size() < 8190 - 20) lines += "; a line of the player's\r\n";
    const std::string before = "[Card]\r\nPoint=1,2\r\n" + lines.substr(0, 8190 - 20) + "\r\n";
    Write(before);
    {
        const ImportPatch write("kernel32.dll", "WriteFile", &WriteUntilTheDiskIsFull);
        ASSERT_TRUE(write.installed());
        const std::optional<SettingRefusal> refused = SaveCalibratedCard(path_, kCalibrated);
        ASSERT_TRUE(refused);
        EXPECT_NE(refused->english.find("disk is full"), std::string::npos) << refused->english;
    }
    EXPECT_TRUE(Contents() == before) << Contents().size() << " bytes, was " << before.size();
    EXPECT_EQ(GetFileAttributesW((path_ + L".saving").c_str()), INVALID_FILE_ATTRIBUTES);

    // Read-only: named and left as it is.
    ASSERT_TRUE(SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::optional<SettingRefusal> readOnly = SaveCalibratedCard(path_, kCalibrated);
    ASSERT_TRUE(readOnly);
    EXPECT_NE(readOnly->english.find("read-only"), std::string::npos) << readOnly->english;
    EXPECT_FALSE(readOnly->chinese.empty());
    EXPECT_EQ(GetFileAttributesW(path_.c_str()) & ~static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE),
              static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(Contents() == before);

    // Bytes that are no text are not written to.
    const std::string utf16NoMark("[\0C\0a\0r\0d\0]\0", 12);
    Write(utf16NoMark);
    const std::optional<SettingRefusal> notText = SaveCalibratedCard(path_, kCalibrated);
    ASSERT_TRUE(notText);
    EXPECT_NE(notText->english.find("UTF-16 without a byte-order mark"), std::string::npos) << notText->english;
    EXPECT_EQ(Contents(), utf16NoMark);
}

TEST_F(SettingsFileTest, AReplaceThatFailsAsDocumentedStillPutsTheNewFileInPlace) {
    for (DWORD error : {ERROR_UNABLE_TO_MOVE_REPLACEMENT, ERROR_UNABLE_TO_MOVE_REPLACEMENT_2}) {
        SCOPED_TRACE(error);
        Write("[Card]\r\nPoint=1,2\r\n");
        replaceError = error;
        {
            const ImportPatch replace("kernel32.dll", "ReplaceFileW", &ReplaceFailing);
            ASSERT_TRUE(replace.installed());
            EXPECT_FALSE(SaveCalibratedCard(path_, kCalibrated));
        }
        std::vector<SettingsProblem> problems;
        EXPECT_EQ(ReadSettingsFile(path_, problems).point, (game_client::ClientPoint{593, 653}));
        EXPECT_EQ(GetFileAttributesW((path_ + L".saving").c_str()), INVALID_FILE_ATTRIBUTES);
        DeleteFileW((path_ + L".~old").c_str());
    }
    // Any other error leaves both files under their own names: the old one whole, the new one gone.
    Write("[Card]\r\nPoint=1,2\r\n");
    replaceError = ERROR_UNABLE_TO_REMOVE_REPLACED;
    {
        const ImportPatch replace("kernel32.dll", "ReplaceFileW", &ReplaceFailing);
        EXPECT_TRUE(SaveCalibratedCard(path_, kCalibrated));
    }
    EXPECT_EQ(Contents(), "[Card]\r\nPoint=1,2\r\n");
    EXPECT_EQ(GetFileAttributesW((path_ + L".saving").c_str()), INVALID_FILE_ATTRIBUTES);
}

// What the player wrote and the tool cannot use is named, never dropped without a word.
TEST_F(SettingsFileTest, AFileThatCannotBeReadIsNamedWithWhy) {
    struct Case {
        const char* what;
        const char* why;  // in the English words
    };
    {
        SCOPED_TRACE("another program holds it open");
        Write("[Card]\r\nPoint=1,2\r\n");
        const framework::UniqueHandle held(CreateFileW(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        std::vector<SettingsProblem> problems;
        EXPECT_EQ(ReadSettingsFile(path_, problems), CardSettings{});
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(ProblemsMessage(problems).englishWhat.find("Quorvel.ini cannot be read: another program holds it open"),
                  std::string::npos);
    }
    {
        SCOPED_TRACE("UTF-16 without a mark, and lines no reading takes");
        Write(std::string("[\0C\0]\0", 6));
        std::vector<SettingsProblem> problems;
        ReadSettingsFile(path_, problems);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].whyEnglish.find("UTF-16 without a byte-order mark"), std::string::npos);
    }
    {
        SCOPED_TRACE("a folder");
        DeleteFileW(path_.c_str());
        ASSERT_TRUE(CreateDirectoryW(path_.c_str(), nullptr));
        std::vector<SettingsProblem> problems;
        ReadSettingsFile(path_, problems);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].whyEnglish.find("it is a folder"), std::string::npos);
        const std::optional<SettingRefusal> refused = SaveCalibratedCard(path_, kCalibrated);
        ASSERT_TRUE(refused);
        EXPECT_NE(refused->english.find("it is a folder"), std::string::npos);
        RemoveDirectoryW(path_.c_str());
    }
}

TEST(SettingsFilePath, QuorvelIniBesideTheProgram) {
    wchar_t program[MAX_PATH] = L"";
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring expected(program, length);
    // substr stops short of the last backslash, so the literal supplies it again.
    expected = expected.substr(0, expected.find_last_of(L'\\')) + L"\\Quorvel.ini";
    EXPECT_EQ(SettingsFilePath(), expected);
}

}  // namespace
