// Quorvel.ini through the profile API: what it reads, what it reports, and that reading leaves the
// file as it was.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "card/calibration_file.h"
#include "card/settings_file.h"
#include "framework/files.h"
#include "framework/handles.h"

namespace {

class SettingsFileTest : public testing::Test {
protected:
    void SetUp() override {
        wchar_t directory[MAX_PATH] = L"";
        GetTempPathW(MAX_PATH, directory);
        path_ = std::wstring(directory) + L"quorvel_settings_test.ini";
        DeleteFileW(path_.c_str());
    }
    void TearDown() override { DeleteFileW(path_.c_str()); }

    framework::UniqueHandle Open(DWORD access, DWORD disposition) const {
        return framework::UniqueHandle(
            CreateFileW(path_.c_str(), access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    void Write(const std::string& text) {
        const auto file = Open(GENERIC_WRITE, CREATE_ALWAYS);
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
    }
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
    EXPECT_EQ(settings.pointX, 742);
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

    EXPECT_EQ(settings.pointX, 593);
    EXPECT_EQ(settings.pointY, 653);
    EXPECT_EQ(settings.tolerance, 8);
    EXPECT_EQ(settings.blueKey, 0x4C);
    EXPECT_EQ(settings.red, game_client::kRedCard);
    EXPECT_EQ(settings.yellowKey, 0x31);
    std::string named;
    for (const SettingsProblem& problem : problems) named += "[" + problem.section + "] " + problem.key + ";";
    // The profile API keeps what follows the value, comments included: such a value is reported.
    EXPECT_EQ(named, "[Card] Yellow;[Card] Red;[Keys] Yellow;");

    EXPECT_EQ(Contents(), text);
    const FILETIME after = LastWrite();
    EXPECT_EQ(CompareFileTime(&before, &after), 0);
}

TEST_F(SettingsFileTest, SavingACalibrationChangesItsKeysAloneAndReadsBackInEveryEncoding) {
    const CardCalibration calibrated{593, 653, {{230, 210, 40}, {210, 40, 60}, {40, 90, 220}, 9}};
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
        ASSERT_TRUE(SaveCalibratedCard(path_, calibrated));
        EXPECT_TRUE(Contents() == c.after) << Contents().size() << " bytes, expected " << c.after.size();
        std::vector<SettingsProblem> problems;
        const CardSettings read = ReadSettingsFile(path_, problems);
        EXPECT_TRUE(problems.empty()) << ProblemsMessage(problems).englishWhat;
        EXPECT_EQ(read.pointX, 593);
        EXPECT_EQ(read.yellow, calibrated.cards.yellow);
        EXPECT_EQ(read.red, calibrated.cards.red);
        EXPECT_EQ(read.tolerance, 9);
        EXPECT_EQ(read.blueKey, c.before.empty() ? 0x33 : 0x4C);
    }
}

TEST(SettingsFilePath, QuorvelIniBesideTheProgram) {
    wchar_t program[MAX_PATH] = L"";
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring expected(program, length);
    expected = expected.substr(0, expected.find_last_of(L'\\')) + L"\\Quorvel.ini";
    EXPECT_EQ(SettingsFilePath(), expected);
}

}  // namespace
