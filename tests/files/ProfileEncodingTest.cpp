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

std::string Utf16LeOf(const std::wstring& text) {
    std::string bytes = "\xFF\xFE";
    for (const wchar_t c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF)};
    return bytes;
}

TEST(ProfileEncoding, EachFileIsReadInItsOwnEncoding) {
    const std::string gbk = ToProfileBytes(kProfile), utf8 = Utf8Of(kProfile);
    constexpr auto k936 = ProfileCharset::CodePage936, kUtf8 = ProfileCharset::Utf8;
    struct Case {
        const char* name;
        std::string file;
        std::string text;  // as the reader sees it, in `charset`
        ProfileCharset charset;
        bool converted, decodable;
    };
    const Case cases[] = {
        {"code page 936", gbk, gbk, k936, false, true},
        {"UTF-8 without a mark", utf8, utf8, kUtf8, true, true},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + utf8, utf8, kUtf8, false, true},
        {"UTF-16 with a mark", Utf16LeOf(kProfile), utf8, kUtf8, true, true},
        {"ASCII alone", "[A]\r\nk=v\r\n", "[A]\r\nk=v\r\n", k936, false, true},
        // Every character kept: no '?' that other names share.
        {"UTF-8 beyond code page 936", Utf8Of(L"[A\uD55C]\r\nk=\u0E01 ok\r\n"),
         Utf8Of(L"[A\uD55C]\r\nk=\u0E01 ok\r\n"), kUtf8, true, true},
        {"UTF-8 with a mark and bytes of no character", "\xEF\xBB\xBF[A]\r\nk=\xFF\r\n",
         Utf8Of(L"[A]\r\nk=\uFFFD\r\n"), kUtf8, true, true},
        {"a stray 0xFF", "[A]\r\nk=\xFF\r\n", "", k936, false, false},
        {"a lead byte at the end", "[A]\r\nk=\xD6", "", k936, false, false},
        {"a lead byte before a line break", "[A]\r\nk=\xD6\r\n", "", k936, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProfileFileText text = ProfileTextOfFile(c.file);
        EXPECT_EQ(text.bytes, c.text);
        EXPECT_EQ(text.charset, c.charset);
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
// write to it puts the whole file in code page 936 where that page holds
// all of it, else in UTF-8 behind its mark; a file that is neither says so
// and is left as it was.
TEST(ProfileEncoding, FilesOnDisk) {
    const TempFolder folder;
    const std::wstring utf8 = folder.Path() + L"utf8.ini", neither = folder.Path() + L"neither.ini";
    WriteFileBytes(utf8, Utf8Of(kProfile));
    IniDocument document;
    ASSERT_EQ(ReadProfileDocument(utf8, document), 0);
    EXPECT_EQ(ProfileValue(document, L"服务", kDescriptionKey, L"0"), L"命令行 测试");
    EXPECT_EQ(ReadProfileValue(utf8, L"服务", kStartTypeKey, L"0"), L"自动");  // values are read trimmed
    ASSERT_EQ(WriteProfileValue(utf8, L"服务", kStartTypeKey, L"禁用  "), 0);
    EXPECT_EQ(ReadFileBytes(utf8), ToProfileBytes(L"[Ruxel Profile Data 0.1.4]\r\n数量=1\r\n[服务]\r\n描述=命令行 测试\r\n"
                                                   L"启动状态=禁用  \r\n"));
    // A name code page 936 cannot hold: the whole file goes over to UTF-8,
    // and each of two such names keeps a section of its own.
    ASSERT_EQ(WriteProfileValue(utf8, L"atk한", kStartTypeKey, L"禁用  "), 0);
    ASSERT_EQ(WriteProfileValue(utf8, L"atk글", kStartTypeKey, L"手动  "), 0);
    const std::wstring wide = kProfile.substr(0, kProfile.find(L"启动状态")) +
                              L"启动状态=禁用  \r\n[atk한]\r\n启动状态=禁用  \r\n[atk글]\r\n启动状态=手动  \r\n";
    EXPECT_EQ(ReadFileBytes(utf8), "\xEF\xBB\xBF" + Utf8Of(wide));
    EXPECT_EQ(ReadProfileValue(utf8, L"ATK한", kStartTypeKey, L"0"), L"禁用");
    EXPECT_EQ(ReadProfileValue(utf8, L"atk글", kStartTypeKey, L"0"), L"手动");
    EXPECT_EQ(ReadProfileValue(utf8, L"atk?", kStartTypeKey, L"0"), L"0");

    const std::string bytes = "[Ruxel Profile Data 0.1.4]\r\n[A]\r\n\xB7\xFF=\xFF\xFE\r\n";
    WriteFileBytes(neither, bytes);
    EXPECT_EQ(ReadProfileDocument(neither, document), kUndecodableProfile);
    EXPECT_EQ(ReadProfileValue(neither, L"A", L"k", L"fallback"), L"fallback");
    EXPECT_EQ(WriteProfileValue(neither, L"A", L"k", L"v"), kUndecodableProfile);
    EXPECT_EQ(ReadFileBytes(neither), bytes);
}
