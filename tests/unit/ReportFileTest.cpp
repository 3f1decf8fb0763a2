// The report as a text file (its bytes and the name a save offers) and the
// report window's search.
#include "profiles/ReportFile.h"
#include "properties/ReportFind.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace varnicle;

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";

}  // namespace

// UTF-8 after a byte-order mark; every kind of line end written as CR LF,
// nothing else touched (trailing blanks, empty lines, any script).
TEST(ReportFile, BytesAreUtf8WithAByteOrderMarkAndCrLfLines) {
    struct Case {
        const wchar_t* text;
        const char* bytes;  // behind the mark
    };
    const Case cases[] = {
        {L"", ""},
        {L"建立: 0/N/A\r\n", "\xE5\xBB\xBA\xE7\xAB\x8B: 0/N/A\r\n"},
        {L"a\r\n\r\nb  \r\n", "a\r\n\r\nb  \r\n"},
        {L"a\nb\rc\r\n\n", "a\r\nb\r\nc\r\n\r\n"},
        {L"\r\r\n", "\r\n\r\n"},
        {L"Ελληνικά ü €", "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC \xC3\xBC \xE2\x82\xAC"},
        {L"\U0001F600", "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        EXPECT_EQ(ReportFileBytes(c.text), std::string(kBom) + c.bytes);
    }
}

TEST(ReportFile, NameOfferedIsTheProfilesWithoutWhatFileNamesMayNotHold) {
    struct Case {
        const wchar_t* profile;
        bool preview;
        const wchar_t* name;
    };
    const Case cases[] = {
        {L"C:\\p\\Configurations\\Work.ini", false, L"Work-报告.txt"},
        {L"C:\\p\\Configurations\\Work.INI", true, L"Work-预览报告.txt"},
        {L"abc", false, L"abc-报告.txt"},
        {L"撤销点 2024-03-05 070809 (应用 a).ini", false, L"撤销点 2024-03-05 070809 (应用 a)-报告.txt"},
        {L"C:\\p\\Configurations\\a.ini /x", false, L"x-报告.txt"},
        {L"C:\\p\\Configurations\\sub/b.ini", false, L"b-报告.txt"},
        {L"\"q\".ini", false, L"q-报告.txt"},
        {L"a:b*c?d<e>f|g\t.ini", false, L"abcdefg-报告.txt"},
        {L"", false, L"报告.txt"},
        {L"", true, L"预览报告.txt"},
        {L"C:\\p\\Configurations\\.ini", false, L"报告.txt"},
        {L"C:\\p\\Configurations\\ . .ini", false, L"报告.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.profile)));
        EXPECT_EQ(ReportFileName(c.profile, c.preview), c.name);
    }
    // A long name is cut well inside the file system's limit.
    EXPECT_LE(ReportFileName(std::wstring(400, L'n') + L".ini", false).size(), 210u);
}

TEST(ReportFind, FindsWithoutRegardToCaseFromThePlaceGivenAndWraps) {
    const std::wstring text = L"Alpha beta\r\nBETA gamma\r\nÜber über 服务";
    struct Case {
        const wchar_t* what;
        size_t from;
        std::optional<size_t> at;
    };
    const Case cases[] = {
        {L"beta", 0, 6},
        {L"beta", 6, 6},
        {L"beta", 7, 12},
        {L"beta", 13, 6},  // wraps to the first
        {L"BeTa", 40, 6},  // from beyond the end: from the start
        {L"über", 0, 24},
        {L"ÜBER", 25, 29},
        {L"服务", 0, 34},
        {L"alpha beta\r\nbeta", 0, 0},
        {L"delta", 0, std::nullopt},
        {L"", 0, std::nullopt},
        {L"服务服务服务服务服务服务服务服务服务服务服务服务服务服务服务服务服务服务服务服务服务", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.what)) + " from " + std::to_string(c.from));
        EXPECT_EQ(FindWrapping(text, c.what, c.from), c.at);
    }
    EXPECT_EQ(FindWrapping(L"", L"a", 0), std::nullopt);
}
