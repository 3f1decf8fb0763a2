// Text to the bytes of a code page and back: what the profiles (code page
// 936), the playbooks, report files and redirected output (UTF-8) and the
// texts of exceptions are written and read in.
#include "platform/CodePages.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace varnicle;

namespace {

constexpr unsigned kGbk = 936;

}  // namespace

TEST(CodePages, TextToBytes) {
    struct Case {
        const char* name;
        std::wstring text;
        unsigned codePage;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", L"", kGbk, ""},
        {"Chinese and ASCII in 936", L"服务 Svc", kGbk, "\xB7\xFE\xCE\xF1 Svc"},
        {"a character 936 cannot hold becomes '?'", L"a\uD55C" L"b", kGbk, "a?b"},
        {"a lone surrogate in 936 becomes '?'", L"a\xD800" L"b", kGbk, "a?b"},
        {"empty in UTF-8", L"", kUtf8CodePage, ""},
        {"Chinese in UTF-8", L"服", kUtf8CodePage, "\xE6\x9C\x8D"},
        {"a surrogate pair in UTF-8 is one character", L"\xD83D\xDE00", kUtf8CodePage, "\xF0\x9F\x98\x80"},
        {"a lone high surrogate in UTF-8 becomes U+FFFD", L"a\xD800" L"b", kUtf8CodePage, "a\xEF\xBF\xBD" "b"},
        {"a lone low surrogate at the end in UTF-8", L"a\xDC00", kUtf8CodePage, "a\xEF\xBF\xBD"},
        {"a code page the platform does not know gives nothing", L"abc", 12345, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToCodePage(c.text, c.codePage), c.bytes);
    }
    EXPECT_EQ(Utf8Of(L"服务"), "\xE6\x9C\x8D\xE5\x8A\xA1");
}

TEST(CodePages, BytesToText) {
    struct Case {
        const char* name;
        std::string bytes;
        unsigned codePage;
        std::wstring text;                      // FromCodePage
        std::optional<std::wstring> validText;  // FromCodePageIfValid
    };
    const Case cases[] = {
        {"empty", "", kUtf8CodePage, L"", L""},
        {"Chinese in UTF-8", "\xE6\x9C\x8D\xE5\x8A\xA1", kUtf8CodePage, L"服务", L"服务"},
        {"a byte UTF-8 has no place for", "a\xFF" "b", kUtf8CodePage, L"a\uFFFD" L"b", std::nullopt},
        {"a sequence cut short", "a\xE6\x9C", kUtf8CodePage, L"a\uFFFD", std::nullopt},
        {"empty in 936", "", kGbk, L"", L""},
        {"Chinese in 936", "\xB7\xFE\xCE\xF1 Svc", kGbk, L"服务 Svc", L"服务 Svc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FromCodePage(c.bytes, c.codePage), c.text);
        EXPECT_EQ(FromCodePageIfValid(c.bytes, c.codePage), c.validText);
    }
}

// What a profile stores of a text it cannot hold whole comes back with '?'
// in the place of each such character, everything else as it was.
TEST(CodePages, RoundTripThrough936) {
    EXPECT_EQ(FromCodePage(ToCodePage(L"Café 描述 한국", kGbk), kGbk), L"Café 描述 ??");
}
