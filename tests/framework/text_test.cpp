#include <gtest/gtest.h>

#include <windows.h>

#include "framework/files.h"
#include "framework/handles.h"
#include "framework/text.h"

TEST(Text, DecimalJoinAndCompare) {
    EXPECT_EQ(framework::DecimalText(0), "0");
    EXPECT_EQ(framework::DecimalText(255), "255");
    EXPECT_EQ(framework::JoinTexts({"255", "243", "49"}), "25524349");
    EXPECT_EQ(framework::JoinTexts({"", "1", ""}), "1");
    EXPECT_TRUE(framework::TextsEqual("", ""));
    EXPECT_FALSE(framework::TextsEqual("2554886", "25548860"));
    EXPECT_FALSE(framework::TextsEqual("\xB0\xA1", "\xB0\xA2"));
}

TEST(Text, WideFromChineseCodePage) {
    // "至尊" in code page 936, shown through the Unicode API whatever the system's ANSI page is.
    EXPECT_EQ(framework::WideFromCodePage("VIP\xD6\xC1\xD7\xF0"), L"VIP\u81F3\u5C0A");
    EXPECT_EQ(framework::WideFromCodePage(""), L"");
}

TEST(Files, RunDirectoryWriteExistAndAttributes) {
    const framework::Text directory = framework::RunDirectory();
    ASSERT_FALSE(directory.empty());
    EXPECT_NE(directory.back(), '\\');
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    EXPECT_EQ(framework::Text(self).rfind(directory + "\\", 0), 0u);

    const framework::Text path = directory + "\\files-test.bin";
    DeleteFileA(path.c_str());
    EXPECT_FALSE(framework::FileExists(path));
    EXPECT_TRUE(framework::WriteByteSet(path, {1, 2, 3, 0, 255}));
    EXPECT_TRUE(framework::FileExists(path));
    EXPECT_TRUE(framework::WriteByteSet(path, {7}));  // truncates
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 1u);
    EXPECT_TRUE(framework::SetFileAttributesTo(path, FILE_ATTRIBUTE_HIDDEN));
    // Windows reads back HIDDEN alone; Wine adds ARCHIVE to every regular file it reports.
    EXPECT_EQ(GetFileAttributesA(path.c_str()) & ~static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE),
              static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
    framework::SetFileAttributesTo(path, FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());

    EXPECT_TRUE(framework::FileExists(directory));  // a directory counts too
    EXPECT_FALSE(framework::WriteByteSet(directory, {1}));
}

TEST(Files, ResourceBytes) {
    EXPECT_TRUE(framework::ResourceBytes(424242).empty());
}
