// Quorvel.ini through the profile API: what it reads, what it reports, and that reading leaves the
// file as it was.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "card/settings_file.h"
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
        const auto file = Open(GENERIC_READ, OPEN_EXISTING);
        std::string contents(4096, '\0');
        DWORD read = 0;
        ReadFile(file.get(), contents.data(), static_cast<DWORD>(contents.size()), &read, nullptr);
        contents.resize(read);
        return contents;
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

TEST(SettingsFilePath, QuorvelIniBesideTheProgram) {
    wchar_t program[MAX_PATH] = L"";
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring expected(program, length);
    expected = expected.substr(0, expected.find_last_of(L'\\')) + L"\\Quorvel.ini";
    EXPECT_EQ(SettingsFilePath(), expected);
}

}  // namespace
