// Which encoding a profile file is read in: a byte-order mark, else UTF-8
// where the file is valid UTF-8 beyond ASCII, else code page 936; a file
// that is neither is not read, and not written over.
#include "profiles/IniFile.h"
#include "profiles/ProfileEncoding.h"
#include "profiles/ProfileFormat.h"
#include "profiles/ProfileText.h"
#include "support/TempFolder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

using namespace varnicle;
using namespace varnicle::test;

namespace {

// A profile as an editor keeps it: header, a Chinese section and values.
const std::wstring kProfile = L"[Ruxel Profile Data 0.1.4]\r\n数量=1\r\n[服务]\r\n描述=命令行 测试\r\n启动状态=自动  \r\n";

std::string Utf8Of(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                         nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

}  // namespace

TEST(ProfileEncoding, EachFileIsReadInItsOwnEncoding) {
    const std::string gbk = ToProfileBytes(kProfile);
    struct Case {
        const char* name;
        std::string file;
        std::string text;  // as the reader sees it, in code page 936
        bool converted, decodable;
    };
    const Case cases[] = {
        {"code page 936", gbk, gbk, false, true},
        {"UTF-8 without a mark", Utf8Of(kProfile), gbk, true, true},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + Utf8Of(kProfile), gbk, true, true},
        {"ASCII alone", "[A]\r\nk=v\r\n", "[A]\r\nk=v\r\n", false, true},
        {"UTF-8 beyond code page 936", Utf8Of(L"[A]\r\nk=\u0E01 ok\r\n"), "[A]\r\nk=? ok\r\n", true, true},
        {"a stray 0xFF", "[A]\r\nk=\xFF\r\n", "", false, false},
        {"a lead byte at the end", "[A]\r\nk=\xD6", "", false, false},
        {"a lead byte before a line break", "[A]\r\nk=\xD6\r\n", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProfileFileText text = ProfileTextOfFile(c.file);
        EXPECT_EQ(text.bytes, c.text);
        EXPECT_EQ(text.converted, c.converted);
        EXPECT_EQ(text.decodable, c.decodable);
    }
}

TEST(ProfileEncoding, WellFormedUtf8AndCodePage936) {
    const std::pair<const char*, bool> utf8[] = {
        {"plain", true},          {"\xE4\xB8\xAD", true},     {"\xF0\x9F\x98\x80", true}, {"\xC2\x80", true},
        {"\xC0\xAF", false},      {"\xE0\x80\xAF", false},    {"\xED\xA0\x80", false},    {"\xF4\x90\x80\x80", false},
        {"\xE4\xB8", false},      {"\x80", false},            {"\xF8\x88\x80\x80\x80", false},
    };
    for (const auto& [bytes, valid] : utf8) EXPECT_EQ(IsUtf8Text(bytes), valid) << testing::PrintToString(bytes);
    const std::pair<const char*, bool> gbk[] = {
        {"plain", true}, {"\xD6\xD0\xCE\xC4", true}, {"\x81\x40", true}, {"\x80", true},
        {"\xD6", false}, {"\xD6\x30", false},        {"\xD6\x7F", false}, {"\xFF", false}, {"\x81\xFF", false},
    };
    for (const auto& [bytes, valid] : gbk) EXPECT_EQ(IsCodePage936Text(bytes), valid) << testing::PrintToString(bytes);
    // The profile's own words in code page 936 are no UTF-8: they are never taken for it.
    EXPECT_FALSE(IsUtf8Text(ToProfileBytes(kProfile)));
}

// On disk: a UTF-8 profile without a mark reads as the code-page-936 one; a
// write to it puts the whole file in code page 936; a file that is neither
// says so and is left as it was.
TEST(ProfileEncoding, FilesOnDisk) {
    const TempFolder folder;
    const std::wstring utf8 = folder.Path() + L"utf8.ini", neither = folder.Path() + L"neither.ini";
    WriteFileBytes(utf8, Utf8Of(kProfile));
    IniDocument document;
    ASSERT_EQ(ReadProfileDocument(utf8, document), 0);
    EXPECT_EQ(ProfileValue(document, ToProfileBytes(L"服务"), kDescriptionKey, L"0"), L"命令行 测试");
    EXPECT_EQ(ReadProfileValue(utf8, L"服务", kStartTypeKey, L"0"), L"自动");  // values are read trimmed
    ASSERT_EQ(WriteProfileValue(utf8, L"服务", kStartTypeKey, L"禁用  "), 0);
    EXPECT_EQ(ReadFileBytes(utf8), ToProfileBytes(L"[Ruxel Profile Data 0.1.4]\r\n数量=1\r\n[服务]\r\n描述=命令行 测试\r\n"
                                                   L"启动状态=禁用  \r\n"));

    const std::string bytes = "[Ruxel Profile Data 0.1.4]\r\n[A]\r\n\xB7\xFF=\xFF\xFE\r\n";
    WriteFileBytes(neither, bytes);
    EXPECT_EQ(ReadProfileDocument(neither, document), kUndecodableProfile);
    EXPECT_EQ(ReadProfileValue(neither, L"A", L"k", L"fallback"), L"fallback");
    EXPECT_EQ(WriteProfileValue(neither, L"A", L"k", L"v"), kUndecodableProfile);
    EXPECT_EQ(ReadFileBytes(neither), bytes);
}
