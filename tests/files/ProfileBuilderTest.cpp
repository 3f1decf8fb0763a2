// A profile built in memory has exactly the bytes a key-by-key save into no
// file writes: the worked example, and rows whose names and texts the
// one-line cleaning and the section rules act on.
#include "profiles/IniFile.h"
#include "profiles/ProfileBuilder.h"
#include "profiles/ProfileFormat.h"
#include "profiles/ProfileText.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace varnicle;
using namespace varnicle::test;

namespace {

struct Row {
    std::wstring name, description, startType;
};

const LocalTime kSavedAt{2010, 5, 17, 9, 30, 0};

// Today's save from no file: the header's four keys, then two keys per row,
// each written to the file on its own.
std::string SavedKeyByKey(const std::wstring& path, const std::vector<Row>& rows) {
    const ProfileWrite keyByKey;
    const std::pair<const wchar_t*, std::wstring> header[] = {
        {kDateKey, ProfileDate(kSavedAt)},
        {kTimeKey, ProfileTime(kSavedAt)},
        {kCountKey, std::to_wstring(rows.size())},
        {kFiltersKey, L"全部服务 - 全部状态"},
    };
    for (const auto& [key, value] : header) EXPECT_EQ(WriteProfileValue(path, kProfileHeaderSection, key, value), 0);
    for (const Row& row : rows) {
        EXPECT_EQ(WriteProfileValue(path, row.name, kDescriptionKey, row.description), 0);
        EXPECT_EQ(WriteProfileValue(path, row.name, kStartTypeKey, row.startType), 0);
    }
    return ReadFileBytes(path);
}

std::string Built(const std::vector<Row>& rows) {
    ProfileBuilder builder(kSavedAt, static_cast<int>(rows.size()), L"全部服务", L"全部状态");
    for (const Row& row : rows) builder.AddRow(row.name, row.description, row.startType);
    return builder.Bytes();
}

}  // namespace

TEST(ProfileBuilder, TheWorkedExampleByteForByte) {
    const std::string expected = ToProfileBytes(
        L"[Ruxel Profile Data 0.1.4]\r\n日期=05-17-2010\r\n时间=09:30:00\r\n数量=2\r\n属性=全部服务 - 全部状态\r\n"
        L"[AlphaSvc]\r\n描述=Alpha example service\r\n启动状态=自动  \r\n"
        L"[BetaDrv]\r\n描述=Beta example driver\r\n启动状态=禁用  \r\n");
    EXPECT_EQ(Built({{L"AlphaSvc", L"Alpha example service", L"自动  "},
                     {L"BetaDrv", L"Beta example driver", L"禁用  "}}),
              expected);
}

TEST(ProfileBuilder, SameBytesAsAKeyByKeySaveFromNoFile) {
    struct Case {
        const char* name;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {"empty table", {}},
        {"two rows of one name", {{L"Dup", L"first", L"自动  "}, {L"Dup", L"second", L"手动  "}}},
        {"names differing in case", {{L"svc", L"a", L"自动  "}, {L"SVC", L"b", L"禁用  "}}},
        {"line breaks in names and texts",
         {{L"Line\r\nBreak", L"one\r\ntwo\nthree\r", L"自动  "}, {L"x\r\n[Ruxel Profile Data 0.1.4]", L"y", L"z"}}},
        {"blanks around names and texts", {{L"  padded  ", L"  text  ", L"  手动  "}, {L"\tTab", L"", L""}}},
        {"quotes, equals, brackets", {{L"[odd]", L"\"quoted\"", L"a=b"}, {L"k=v", L"'x'", L"[y]"}}},
        {"text code page 936 cannot hold", {{L"Café 한", L"描述 한국어", L"自动  "}}},
        {"a name like the header's", {{L"ruxel profile data 0.1.4", L"d", L"s"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        EXPECT_EQ(Built(c.rows), SavedKeyByKey(folder.Path() + L"saved.ini", c.rows));
    }
}
