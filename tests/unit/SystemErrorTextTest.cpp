#include "platform/SystemErrors.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using namespace varnicle;

TEST(SystemErrorText, FixedNamesAndPlatformMessages) {
    EXPECT_EQ(SystemErrorText(0), L"NO_ERROR");
    EXPECT_EQ(SystemErrorText(1055), L"ERROR_DATABASE_LOCKED");

    // A code the platform knows: its own text, as the platform wrote it.
    wchar_t expected[256];
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, 5, 0,
                                   expected, 256, nullptr);
    ASSERT_GT(n, 2u);
    const std::wstring text = SystemErrorText(5);
    EXPECT_EQ(text, std::wstring(expected, n));
    EXPECT_EQ(text.substr(text.size() - 2), L"\r\n");

    EXPECT_EQ(SystemErrorText(0x2FFFFFFF), L"UNKNOWN_ERROR 805306367");
    EXPECT_EQ(SystemErrorText(-7), L"UNKNOWN_ERROR -7");
}

// One line of a box: the system's text without the line end and blanks it
// ends with, nothing else of it cut; the fixed names as they are.
TEST(SystemErrorLine, TheSystemsTextWithoutItsLineEnd) {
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
        EXPECT_EQ(SystemErrorLine(c.code), c.line);
        // How every box and report says a failure: the line and its number.
        EXPECT_EQ(SystemErrorWithCode(c.code), c.line + L" = " + std::to_wstring(c.code));
    }
    // A file failure shows a number of its own beside the system's text.
    EXPECT_EQ(SystemErrorWithNumber(2, 53), fileNotFound + L" = 53");
    // Codes the program words its boxes with: the text whole up to its end,
    // and only line ends and blanks cut.
    for (const std::int32_t code : {5, 3, 32, 1056, 1060, 1062, 1072}) {
        SCOPED_TRACE(code);
        const std::wstring text = SystemErrorText(code);
        const std::wstring line = SystemErrorLine(code);
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(std::wstring_view(L"\r\n ").find(line.back()), std::wstring_view::npos);
        EXPECT_EQ(text.substr(0, line.size()), line);
        EXPECT_EQ(text.find_first_not_of(L"\r\n ", line.size()), std::wstring::npos);
    }
}
