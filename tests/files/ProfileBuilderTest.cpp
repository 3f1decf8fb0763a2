// A profile built in memory has exactly the bytes a key-by-key save into no
// file writes: the worked example, and rows whose names and texts the
// one-line cleaning and the section rules act on. It is in code page 936
// while that page holds every text exactly, else in UTF-8 behind its mark;
// names no section can hold are left out.
#include "profiles/IniFile.h"
#include "profiles/ProfileBuilder.h"
#include "profiles/ProfileEncoding.h"
#include "profiles/ProfileFormat.h"
#include "profiles/ProfileServices.h"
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

// A save from no file key by key: the header's four keys, then two keys per
// row whose name a section can hold, each written to the file on its own.
std::string SavedKeyByKey(const std::wstring& path, const std::vector<Row>& rows) {
    const ProfileWrite keyByKey;
    const auto held = std::count_if(rows.begin(), rows.end(), [](const Row& row) { return ProfileCanHoldName(row.name); });
    const std::pair<const wchar_t*, std::wstring> header[] = {
        {kDateKey, ProfileDate(kSavedAt)},
        {kTimeKey, ProfileTime(kSavedAt)},
        {kCountKey, std::to_wstring(held)},
        {kFiltersKey, L"全部服务 - 全部状态"},
    };
    for (const auto& [key, value] : header) EXPECT_EQ(WriteProfileValue(path, kProfileHeaderSection, key, value), 0);
    for (const Row& row : rows) {
        if (!ProfileCanHoldName(row.name)) continue;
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
        {"then more rows", {{L"a", L"甲", L"自动  "}, {L"atk한", L"b", L"手动  "}, {L"ATK글", L"c", L"禁用  "}}},
        {"a name like the header's", {{L"ruxel profile data 0.1.4", L"d", L"s"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        EXPECT_EQ(Built(c.rows), SavedKeyByKey(folder.Path() + L"saved.ini", c.rows));
    }
}

namespace {

// A profile's services as a reader of its file finds them.
std::vector<ProfileService> ReadBack(const std::string& bytes) {
    ProfileFileText text = ProfileTextOfFile(bytes);
    EXPECT_TRUE(text.decodable);
    return ServicesOfProfile(IniDocument(std::move(text.bytes), text.charset));
}

}  // namespace

// Code page 936 as long as it holds every name and text exactly (no '?', no
// best-fit stand-in); else UTF-8, which the report names by its first text
// that page cannot hold. Either way every service reads back as it is.
TEST(ProfileBuilder, CodePage936WhereItHoldsEveryTextElseUtf8) {
    constexpr auto k936 = ProfileCharset::CodePage936, kUtf8 = ProfileCharset::Utf8;
    struct Case {
        const char* name;
        std::vector<Row> rows;
        ProfileCharset charset;
        std::wstring firstBeyond;  // the text the report names
    };
    const Case cases[] = {
        {"ASCII", {{L"Spooler", L"Print Spooler", L"自动  "}}, k936, L""},
        {"Chinese and the Latin letters of code page 936",
         {{L"服务甲", L"打印后台处理程序", L"手动  "}, {L"Café", L"éà ΑΒ", L"禁用  "}}, k936, L""},
        {"line breaks, which are written as blanks", {{L"A", L"one\r\ntwo", L"自动  "}}, k936, L""},
        {"Hangul in a name", {{L"a", L"甲", L"自动  "}, {L"atk한", L"atk한", L"禁用  "}}, kUtf8, L"atk한"},
        {"Hangul in a description only", {{L"Svc", L"서비스 설명", L"手动  "}}, kUtf8, L"서비스 설명"},
        {"a character beyond the 16-bit plane", {{L"Emoji", L"a \U0001F600", L"手动  "}}, kUtf8, L"a \U0001F600"},
        // A best fit would be no '?', yet another text: '¦' as '|', 'À' as 'à'.
        {"a best fit to another character", {{L"Pipe¦", L"x", L"手动  "}}, kUtf8, L"Pipe¦"},
        {"a best fit to another case", {{L"Svc", L"À la carte", L"手动  "}}, kUtf8, L"À la carte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileBuilder builder(kSavedAt, static_cast<int>(c.rows.size()), L"全部服务", L"全部状态");
        for (const Row& row : c.rows) EXPECT_TRUE(builder.AddRow(row.name, row.description, row.startType));
        EXPECT_EQ(builder.Charset(), c.charset);
        EXPECT_EQ(builder.FirstBeyondCodePage936(), c.firstBeyond);
        const std::string bytes = builder.Bytes();
        EXPECT_EQ(bytes.starts_with("\xEF\xBB\xBF"), c.charset == kUtf8);
        if (c.charset == k936) {
            EXPECT_EQ(bytes, ToProfileBytes(FromProfileBytes(bytes))) << "no character but code page 936's own";
        }
        const std::vector<ProfileService> services = ReadBack(bytes);
        ASSERT_EQ(services.size(), c.rows.size());
        for (size_t i = 0; i < services.size(); ++i) {
            EXPECT_EQ(services[i].name, c.rows[i].name);
            EXPECT_EQ(services[i].description, OneLineProfileText(c.rows[i].description));
        }
    }
}

// Two names that differ only where code page 936 has no character are two
// sections, each with its own start type, never one section "atk?".
TEST(ProfileBuilder, NamesBeyondCodePage936NeverShareASection) {
    ProfileBuilder builder(kSavedAt, 2, L"全部服务", L"全部状态");
    builder.AddRow(L"atk한", L"atk한", L"禁用  ");
    builder.AddRow(L"atk글", L"atk글", L"手动  ");
    const std::vector<ProfileService> services = ReadBack(builder.Bytes());
    ASSERT_EQ(services.size(), 2u);
    EXPECT_EQ(services[0].name, L"atk한");
    EXPECT_EQ(services[0].startType, L"禁用");
    EXPECT_EQ(services[1].name, L"atk글");
    EXPECT_EQ(services[1].startType, L"手动");
}

// A name a reader would take for another (blanks or control characters at
// its ends, a line break, the header's own name) or that not even UTF-8
// holds (a lone surrogate) gets no section: it is left out, named, and the
// count says how many sections there are.
TEST(ProfileBuilder, NamesNoSectionCanHoldAreLeftOut) {
    const std::wstring names[] = {L" lead", L"trail ", L"\ttab", L"end\x1A", L"line\r\nbreak",
                                  L"RUXEL PROFILE DATA 0.1.4", std::wstring(L"half") + wchar_t(0xD800)};
    ProfileBuilder builder(kSavedAt, 9, L"全部服务", L"全部状态");
    EXPECT_TRUE(builder.AddRow(L"lead", L"the name the first one trims to", L"自动  "));
    for (const std::wstring& name : names) {
        SCOPED_TRACE(testing::PrintToString(name));
        EXPECT_FALSE(ProfileCanHoldName(name));
        EXPECT_FALSE(builder.AddRow(name, L"d", L"禁用  "));
        builder.AddDelayedStart(name, true);
        builder.AddAppliedStartType(name, L"禁用  ");
    }
    EXPECT_TRUE(builder.AddRow(L"in the middle", L"d", L"手动  "));
    EXPECT_EQ(builder.NamesLeftOut(), std::vector<std::wstring>(std::begin(names), std::end(names)));
    EXPECT_EQ(builder.Charset(), ProfileCharset::CodePage936);
    const std::string bytes = builder.Bytes();
    const std::vector<ProfileService> services = ReadBack(bytes);
    ASSERT_EQ(services.size(), 2u);
    EXPECT_EQ(services[0].name, L"lead");
    EXPECT_EQ(services[0].startType, L"自动");
    EXPECT_EQ(services[1].name, L"in the middle");
    EXPECT_NE(FromProfileBytes(bytes).find(L"\r\n数量=2\r\n"), std::wstring::npos);
    EXPECT_EQ(FromProfileBytes(bytes).find(L"延迟启动"), std::wstring::npos);
}
