#include "service/NTServiceControl.h"
#include "service/SvcCodes.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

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

// One line of a box: the system's text without the line end and blanks it
// ends with, nothing else of it cut; the fixed names as they are.
TEST(SvcErrorLine, TheSystemsTextWithoutItsLineEnd) {
    wchar_t message[256];
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, 2, 0,
                                   message, 256, nullptr);
    ASSERT_GT(n, 2u);
    std::wstring fileNotFound(message, n);
    ASSERT_EQ(fileNotFound.substr(fileNotFound.size() - 2), L"\r\n");
    fileNotFound.resize(fileNotFound.size() - 2);
    struct Case {
        std::int32_t code;
        std::wstring line;
    };
    const Case cases[] = {
        {0, L"NO_ERROR"},
        {1055, L"ERROR_DATABASE_LOCKED"},
        {2, fileNotFound},
        {-7, L"UNKNOWN_ERROR -7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(SvcErrorLine(c.code), c.line);
    }
    // Codes the program words its boxes with: the text whole up to its end,
    // and only line ends and blanks cut.
    for (const std::int32_t code : {5, 3, 32, 1056, 1060, 1062, 1072}) {
        SCOPED_TRACE(code);
        const std::wstring text = SvcErrorText(code);
        const std::wstring line = SvcErrorLine(code);
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(std::wstring_view(L"\r\n ").find(line.back()), std::wstring_view::npos);
        EXPECT_EQ(text.substr(0, line.size()), line);
        EXPECT_EQ(text.find_first_not_of(L"\r\n ", line.size()), std::wstring::npos);
    }
}
