// The long form of a path, as a table of cases.
#include <gtest/gtest.h>

#include <string>

#include "framework/long_path.h"

TEST(LongPath, ExtendedLengthPath) {
    // Grows through 60, 121, 182 and 243 to 304 characters: five folder names joined by four
    // backslashes.
    std::wstring deep;
    while (deep.size() < 300) deep += (deep.empty() ? L"" : L"\\") + std::wstring(60, L'd');
    const std::wstring justShort(framework::kShortPathChars - 4, L'x');
    const struct {
        const char* what;
        std::wstring path, expected;
    } cases[] = {
        {"short drive path", L"C:\\games\\Quorvel", L"C:\\games\\Quorvel"},
        {"just short of the limit", L"C:\\" + justShort, L"C:\\" + justShort},
        {"at the limit", L"C:\\" + justShort + L"x", L"\\\\?\\C:\\" + justShort + L"x"},
        {"long drive path", L"C:\\" + deep, L"\\\\?\\C:\\" + deep},
        {"long share path", L"\\\\server\\share\\" + deep, L"\\\\?\\UNC\\server\\share\\" + deep},
        {"already extended", L"\\\\?\\C:\\" + deep, L"\\\\?\\C:\\" + deep},
        {"long relative path", deep, deep},
        {"empty", L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(framework::ExtendedLengthPath(c.path), c.expected) << c.what;
}
