// Only profiles are profiles: files written to a real folder and read as an
// apply reads them are told apart by the header section.
#include "profiles/IniFile.h"
#include "profiles/ProfileEncoding.h"
#include "profiles/ProfileBuilder.h"
#include "profiles/ProfileHeader.h"
#include "profiles/ProfileText.h"
#include "support/TempFolder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace varnicle;
using namespace varnicle::test;

namespace {

// `size` bytes from a fixed seed: the same bytes on every run.
std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 engine(seed);
    std::string bytes(size, '\0');
    // The low eight bits of each draw become one byte, zero included. The standard fixes the
    // sequence of mt19937 for a seed, while a distribution's results may differ between libraries.
    for (char& byte : bytes) byte = static_cast<char>(engine() & 0xff);
    return bytes;
}

// Converts in two calls: the first, given no buffer, returns the byte count, and the second fills
// a string of exactly that size. The explicit text length keeps a terminating zero out of the
// count. Adds no mark; the caller puts one in front.
std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                        nullptr);
    return bytes;
}

// Writes the mark and then each 16-bit unit low byte first, so 日 (U+65E5) becomes E5 65. A
// surrogate pair needs no special care, as its halves are two units in order.
std::string Utf16Le(const std::wstring& text) {
    std::string bytes = "\xFF\xFE";
    for (const wchar_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xff));
        bytes.push_back(static_cast<char>((c >> 8) & 0xff));
    }
    return bytes;
}

// The count line says 2 for the two service sections below it. The start-type values end in two
// blanks before the line break.
const std::wstring kExample =
    L"[Ruxel Profile Data 0.1.4]\r\n日期=05-17-2010\r\n时间=09:30:00\r\n数量=2\r\n属性=全部服务 - 全部状态\r\n"
    L"[AlphaSvc]\r\n描述=Alpha example service\r\n启动状态=自动  \r\n[BetaDrv]\r\n描述=Beta example driver\r\n"
    L"启动状态=禁用  \r\n";

}  // namespace

// The header may stand behind other sections, in any letter case and with blanks around it or
// inside the brackets. It fails with another version number, without its closing bracket, or with
// other text before it on the line.
TEST(ProfileHeader, OnlyAFileWithTheHeaderSectionIsAProfile) {
    struct Case {
        const char* name;
        std::string bytes;
        // What IsProfile must answer, not whether the file can be read: the false rows must be
        // read without error too.
        bool profile;
    };
    const Case cases[] = {
        {"the worked example", ToProfileBytes(kExample), true},
        {"an empty table's save", ProfileBuilder({2010, 5, 17, 9, 30, 0}, 0, L"全部服务", L"全部状态").Bytes(), true},
        {"the header alone", "[Ruxel Profile Data 0.1.4]\r\n", true},
        {"the header without a line break", "[Ruxel Profile Data 0.1.4]", true},
        {"the header in another case", "[ruxel PROFILE data 0.1.4]\r\nk=0\r\n", true},
        {"the header after blank lines and blanks", "\r\n\r\n  \t\r\n\t [ Ruxel Profile Data 0.1.4 ] \r\n", true},
        {"the header behind a service section", ToProfileBytes(L"[AlphaSvc]\r\n描述=a\r\n[Ruxel Profile Data 0.1.4]\r\n"),
         true},
        {"utf-8 with its mark", "\xEF\xBB\xBF" + Utf8(kExample), true},
        {"utf-16 with its mark", Utf16Le(kExample), true},
        {"an empty file", "", false},
        {"random bytes behind a utf-16 mark", "\xFF\xFE" + RandomBytes(200 * 1024, 2), false},
        {"random bytes behind a utf-8 mark", "\xEF\xBB\xBF" + RandomBytes(200 * 1024, 3), false},
        {"a playbook",
         "- name: Service start types\n  hosts: all\n  tasks:\n    - name: AlphaSvc\n      win_service:\n"
         "        name: AlphaSvc\n        start_mode: auto\n",
         false},
        {"plain text", "Notes on the services.\r\nAlphaSvc should start on demand.\r\n", false},
        {"another program's settings", "[Settings]\r\nColor=1\r\n[AlphaSvc]\r\nk=x\r\n", false},
        {"another version's header", "[Ruxel Profile Data 0.1.3]\r\nk=0\r\n", false},
        {"the header's name as a key", "Ruxel Profile Data 0.1.4=1\r\n", false},
        {"bytes before the header on its line", "x[Ruxel Profile Data 0.1.4]\r\n", false},
        {"the header not closed", "[Ruxel Profile Data 0.1.4\r\n", false},
    };
    const TempFolder folder;
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The running index gives each case its own file in the shared folder, from file0.ini on.
        const std::wstring path = folder.Path() + L"file" + std::to_wstring(index++) + L".ini";
        WriteFileBytes(path, c.bytes);
        IniDocument document;
        // A failed read ends the test here, since the document would then say nothing about the
        // header. A wrong answer below only fails its own case, and the loop goes on.
        ASSERT_EQ(ReadProfileDocument(path, document), 0);
        EXPECT_EQ(IsProfile(document), c.profile);
    }
    // Random bytes without a mark are neither UTF-8 nor GBK text: not read at all.
    const std::wstring random = folder.Path() + L"random.ini";
    WriteFileBytes(random, RandomBytes(200 * 1024, 1));
    IniDocument document;
    EXPECT_EQ(ReadProfileDocument(random, document), kUndecodableProfile);
}

TEST(ProfileHeader, TheLineForAFileThatIsNoProfile) {
    EXPECT_EQ(NotAProfileLine(L"C:\\p\\Configurations\\notes.ini"), L"不是配置文件: C:\\p\\Configurations\\notes.ini");
}
