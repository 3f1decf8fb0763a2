#include "service/NTServiceControl.h"

#include <windows.h>

#include <gtest/gtest.h>

using namespace varnicle;

TEST(SvcErrorText, FixedNamesAndPlatformMessages) {
    EXPECT_EQ(SvcErrorText(0), L"NO_ERROR");
    EXPECT_EQ(SvcErrorText(1055), L"ERROR_DATABASE_LOCKED");

    // A code the platform knows: its own text, as the platform wrote it.
    wchar_t expected[256];
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, 5, 0,
                                   expected, 256, nullptr);
    ASSERT_GT(n, 2u);
    const std::wstring text = SvcErrorText(5);
    EXPECT_EQ(text, std::wstring(expected, n));
    EXPECT_EQ(text.substr(text.size() - 2), L"\r\n");

    EXPECT_EQ(SvcErrorText(0x2FFFFFFF), L"UNKNOWN_ERROR 805306367");
    EXPECT_EQ(SvcErrorText(-7), L"UNKNOWN_ERROR -7");
}
