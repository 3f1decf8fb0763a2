// The profile engine reads every file exactly as the platform's
// GetPrivateProfileStringA does under code page 936: the same files, the
// same lookups, the same answers. Two kinds of file apart: one in UTF-8
// without a byte-order mark is read as the platform reads it with its mark,
// and one that is neither UTF-8 nor code-page-936 text is not read at all.
// And one difference: from a file in UTF-8 or UTF-16 a character code page
// 936 cannot hold is read as itself, where the platform's 8-bit reader gives
// '?' (and cannot look up a name that holds one at all).
#include "profiles/IniFile.h"
#include "profiles/ProfileEncoding.h"
#include "profiles/ProfileBuilder.h"
#include "profiles/ProfileHeader.h"
#include "profiles/ProfileText.h"
#include "support/TempFolder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace varnicle;
using namespace varnicle::test;

namespace {

struct Lookup {
    std::string section, key;
};

struct FileCase {
    const char* name;
    std::string bytes;  // not written when empty: the file does not exist
    std::vector<Lookup> lookups;
    std::string platformBytes = {};  // what the platform reads for the same answers, when not `bytes`
    bool unicode = false;            // kUnicodeText, in UTF-8 or UTF-16 as the engine reads it
};

std::string Gbk(const std::wstring& text) { return ToProfileBytes(text); }

// Every byte of a literal, NULs included.
template <size_t N>
std::string WithNuls(const char (&text)[N]) {
    return std::string(text, N - 1);
}

std::string Utf16(const std::wstring& text, bool bigEndian, bool mark = true) {
    std::string bytes;
    for (const wchar_t c : (mark ? L"\xFEFF" : L"") + text) {
        const char high = static_cast<char>((c >> 8) & 0xff), low = static_cast<char>(c & 0xff);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

std::string Utf8(const std::wstring& text, bool mark = true) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                        nullptr);
    return (mark ? "\xEF\xBB\xBF" : "") + bytes;
}

// One text in every encoding a file may come in: names and values in
// Chinese, values past the 254-byte limit, a NUL, a character code page 936
// has no place for.
const std::wstring kUnicodeText = L"[S]\r\nk=v1\r\n描述=中文值\r\nlong=" + std::wstring(300, L'x') + L"\r\nwide=" +
                                  std::wstring(150, L'服') + L"\r\nodd=a" + std::wstring(150, L'服') +
                                  L"\r\nnul=ab" + std::wstring(1, L'\0') + L"cd\r\nhangul=a한b\r\n" +
                                  L"longhangul=" + std::wstring(300, L'한') + L"\r\n" +
                                  L"[Ab服务]\r\n启动状态=自动  \r\n[atk한]\r\nk=1\r\n[ATK글]\r\nk=2\r\n";
const std::vector<Lookup> kUnicodeLookups = {
    {"S", "k"},    {"S", Gbk(L"描述")}, {"S", "long"},   {"S", "wide"},
    {"S", "odd"},  {"S", "nul"},        {"S", "hangul"}, {"S", "longhangul"}, {Gbk(L"aB服务"), Gbk(L"启动状态")},
};

std::wstring PlatformRead(const std::string& path, const Lookup& lookup) {
    char buffer[255] = {};
    GetPrivateProfileStringA(lookup.section.c_str(), lookup.key.c_str(), "DEF", buffer, 255, path.c_str());
    return FromProfileBytes(buffer);
}

}  // namespace

TEST(IniEngineVsPlatform, ReadsEveryFileAsThePlatformDoes) {
    ASSERT_EQ(GetACP(), 936u) << "run under code page 936 (LC_ALL=zh_CN.UTF-8)";
    const std::string chinese300 = Gbk(std::wstring(150, L'服'));
    const FileCase cases[] = {
        {"duplicates", "[A]\r\nk=1\r\nk=2\r\n[a]\r\nk=3\r\nj=4\r\n", {{"A", "k"}, {"a", "K"}, {"A", "j"}}},
        {"blanks",
         "  [ Sec ]  \r\n\r\n   \r\n  Key  =  v w  \r\n\t\ttab\t=\tx\t\r\nempty=\r\nbare\r\n=noname\r\nz=1\x1a\r\n",
         {{"Sec", "Key"}, {"sec", "tab"}, {"Sec", "empty"}, {"Sec", "bare"}, {"Sec", "z"}, {" Sec ", "Key"}}},
        {"quotes",
         "[Q]\r\nq1=\"abc\"\r\nq2='abc'\r\nq3=\"abc'\r\nq4=\"\r\nq5=\"\"\r\nq6=\" x \"\r\nq7=  \"a\"  \r\n"
         "q8=\"a\"b\"\r\n",
         {{"Q", "q1"}, {"Q", "q2"}, {"Q", "q3"}, {"Q", "q4"}, {"Q", "q5"}, {"Q", "q6"}, {"Q", "q7"}, {"Q", "q8"}}},
        {"cr-only lines", "[S]\rk=1\r\r[T]\rk=2\r", {{"S", "k"}, {"T", "k"}}},
        {"lf-only lines", "[S]\nk=1\n\n[T]\nk=2", {{"S", "k"}, {"T", "k"}}},
        {"300 bytes",
         "[L]\r\nascii=" + std::string(300, 'x') + "\r\nwide=" + chinese300 + "\r\nodd=a" + chinese300 + "\r\n",
         {{"L", "ascii"}, {"L", "wide"}, {"L", "odd"}}},
        {"gbk text",
         Gbk(L"[Ruxel Profile Data 0.1.4]\r\n日期=05-17-2010\r\n[Ab服务]\r\n描述=中文 描述  \r\n启动状态=自动  \r\n"),
         {{Gbk(L"Ruxel Profile Data 0.1.4"), Gbk(L"日期")},
          {Gbk(L"aB服务"), Gbk(L"描述")},
          {Gbk(L"AB服务"), Gbk(L"启动状态")},
          {Gbk(L"Ab服务"), Gbk(L"数量")}}},
        {"broken header", "[Broken\r\nk=1\r\n[S]]\r\nk=2\r\n[T] x\r\nk=3\r\n", {{"S]", "k"}, {"S", "k"}, {"T", "k"}}},
        {"keys before any section", "k=0\r\n[S]\r\nk=1\r\n", {{"S", "k"}}},
        {"missing file", "", {{"S", "k"}}},
        {"utf-16 le with its mark", Utf16(kUnicodeText, false), kUnicodeLookups, {}, true},
        {"utf-16 be with its mark", Utf16(kUnicodeText, true), kUnicodeLookups, {}, true},
        {"utf-8 with its mark", Utf8(kUnicodeText), kUnicodeLookups, {}, true},
        {"utf-16 le without a mark", Utf16(kUnicodeText, false, false), kUnicodeLookups, {}},
        {"utf-8 without a mark", Utf8(kUnicodeText, false), kUnicodeLookups, Utf8(kUnicodeText), true},
        {"only a mark", "\xFF\xFE", {{"S", "k"}}, {}},
        {"NUL bytes",
         WithNuls("[S]\r\na=ab\0cd\r\nb=ab  \0cd\r\nc\0x=1\r\nd \0 =2\r\ne=\"q\0\"\r\nm=a\0=b\r\nn\0=v\r\n"
                     "[T\0x]\r\nk=3\r\n[U] \0 z\r\nk=4\r\n\0[V]\r\nk=5\r\n[W]\r\n\0k=6\r\nl=7\r\n"),
         {{"S", "a"}, {"S", "b"}, {"S", "c"}, {"S", "d"}, {"S", "e"}, {"S", "m"}, {"S", "n"}, {"T", "k"},
          {"U", "k"}, {"V", "k"}, {"W", "k"}, {"W", "l"}}},
        {"the header in another case, behind blank lines",
         "\r\n  \r\n\t\r\n[ ruxel PROFILE data 0.1.4 ]\r\n" + Gbk(L"数量=3\r\n"),
         {{Gbk(L"Ruxel Profile Data 0.1.4"), Gbk(L"数量")}, {"RUXEL PROFILE DATA 0.1.4", Gbk(L"数量")}}},
        {"the header behind lines of other bytes",
         "garbage\r\n\x01\x02\x7f\xfe\xfe\r\nx[Ruxel Profile Data 0.1.4]\r\nk=0\r\n[Ruxel Profile Data 0.1.4]\r\nk=1\r\n",
         {{"Ruxel Profile Data 0.1.4", "k"}, {"x[Ruxel Profile Data 0.1.4]", "k"}}},
        {"']' as the second byte of a character",  // 乚 is 81 5D
         "[A\x81]\r\nk=1\r\n[B\x81]]\r\nk=2\r\n",
         {{"A\x81]", "k"}, {"B\x81]", "k"}, {"A", "k"}}},
    };

    const TempFolder folder;
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = folder.Path() + L"case" + std::to_wstring(index) + L".ini";
        const std::string pathA = folder.PathA() + "case" + std::to_string(index) + ".ini";
        const std::string platformPathA = folder.PathA() + "platform" + std::to_string(index) + ".ini";
        ++index;
        if (!c.bytes.empty()) std::ofstream(pathA, std::ios::binary) << c.bytes;
        std::ofstream(platformPathA, std::ios::binary) << (c.platformBytes.empty() ? c.bytes : c.platformBytes);
        // Bytes that are text in neither UTF-8 nor code page 936 are refused
        // whole rather than read as the platform guesses them.
        if (IniDocument document; !c.bytes.empty() && ReadProfileDocument(path, document) == kUndecodableProfile) {
            EXPECT_FALSE(IsUtf8Text(c.bytes) || IsCodePage936Text(c.bytes));
            continue;
        }
        for (const Lookup& lookup : c.lookups) {
            SCOPED_TRACE(lookup.section + " / " + lookup.key);
            // What the platform reads, but for the '?' it puts where code
            // page 936 has no character.
            EXPECT_EQ(AsStoredInProfile(ReadProfileValue(path, FromProfileBytes(lookup.section),
                                                         FromProfileBytes(lookup.key), L"DEF")),
                      PlatformRead(c.bytes.empty() ? pathA : platformPathA, lookup));
        }
        if (!c.unicode) continue;
        // Those characters as themselves: in values, cut where the platform
        // cuts them, and in names, which the platform's 8-bit reader cannot
        // even look up.
        EXPECT_EQ(ReadProfileValue(path, L"S", L"hangul", L"DEF"), L"a한b");
        EXPECT_EQ(ReadProfileValue(path, L"S", L"longhangul", L"DEF"), std::wstring(254, L'한'));
        EXPECT_EQ(ReadProfileValue(path, L"ATK한", L"k", L"DEF"), L"1");
        EXPECT_EQ(ReadProfileValue(path, L"atk글", L"k", L"DEF"), L"2");
        EXPECT_EQ(ReadProfileValue(path, L"atk?", L"k", L"DEF"), L"DEF");
    }
}

namespace {

// Whether the platform's reader lists the header section among the file's
// sections.
bool PlatformFindsTheHeader(const std::string& path) {
    std::vector<char> names(1 << 20);
    const DWORD length = GetPrivateProfileSectionNamesA(names.data(), static_cast<DWORD>(names.size()), path.c_str());
    const std::string header = Gbk(L"Ruxel Profile Data 0.1.4");
    for (size_t at = 0; at < length && names[at] != '\0';) {
        const std::string name(names.data() + at);
        if (lstrcmpiA(name.c_str(), header.c_str()) == 0) return true;
        at += name.size() + 1;
    }
    return false;
}

}  // namespace

// A file is a profile when the platform's reader finds its header section:
// the same files give the same answer, wherever the header stands and
// however it is written.
TEST(IniEngineVsPlatform, FindsTheHeaderWhereThePlatformDoes) {
    std::mt19937 engine(7);
    std::string random(200 * 1024, '\0');
    for (char& byte : random) byte = static_cast<char>(engine() & 0xff);
    struct File {
        const char* name;
        std::string bytes;
        bool profile;
    };
    const File files[] = {
        {"the header alone", "[Ruxel Profile Data 0.1.4]\r\n", true},
        {"the header without a line break", "[Ruxel Profile Data 0.1.4]", true},
        {"another case", "[RUXEL profile Data 0.1.4]\r\nk=1\r\n", true},
        {"blanks inside the brackets", "[  Ruxel Profile Data 0.1.4\t]\r\n", true},
        {"behind blank lines and other bytes",
         "\r\n\r\n \t \r\nabc\r\n\x01\x02\r\n[Ruxel Profile Data 0.1.4]\r\n", true},
        {"behind a service section", "[AlphaSvc]\r\nk=1\r\n[Ruxel Profile Data 0.1.4]\r\n", true},
        {"bytes after the bracket", "[Ruxel Profile Data 0.1.4] x\r\n", true},
        {"utf-8 with its mark", "\xEF\xBB\xBF[ruxel profile data 0.1.4]\r\n", true},
        {"utf-16 with its mark", Utf16(L"[Ruxel Profile Data 0.1.4]\r\nk=1\r\n", false), true},
        {"bytes before the bracket", "x[Ruxel Profile Data 0.1.4]\r\n", false},
        {"not closed", "[Ruxel Profile Data 0.1.4\r\n", false},
        {"another version", "[Ruxel Profile Data 0.1.3]\r\n", false},
        {"the name as a key", "Ruxel Profile Data 0.1.4=1\r\n", false},
        {"a NUL inside the name", WithNuls("[Ruxel Profile\0 Data 0.1.4]\r\n"), false},
        {"a playbook", "- name: Services\n  hosts: all\n  tasks:\n    - win_service:\n        name: a\n", false},
        {"plain text", "Notes.\r\nNothing here.\r\n", false},
        {"empty", "", false},
    };
    const TempFolder folder;
    int index = 0;
    for (const File& file : files) {
        SCOPED_TRACE(file.name);
        const std::wstring path = folder.Path() + L"header" + std::to_wstring(index) + L".ini";
        const std::string pathA = folder.PathA() + "header" + std::to_string(index) + ".ini";
        ++index;
        WriteFileBytes(path, file.bytes);
        IniDocument document;
        EXPECT_EQ(PlatformFindsTheHeader(pathA), file.profile);
        // Bytes that are text in neither UTF-8 nor code page 936 are refused
        // as such: never where the platform would find a profile.
        if (const std::int32_t read = ReadProfileDocument(path, document); read != 0) {
            EXPECT_FALSE(file.profile) << read;
            continue;
        }
        EXPECT_EQ(IsProfile(document), file.profile);
    }
    // Random bytes, which the platform finds no header in, are not read at all.
    WriteFileBytes(folder.Path() + L"random.ini", random);
    EXPECT_FALSE(PlatformFindsTheHeader(folder.PathA() + "random.ini"));
    IniDocument document;
    EXPECT_EQ(ReadProfileDocument(folder.Path() + L"random.ini", document), kUndecodableProfile);
}

// A write that cannot reach its file says why, and touches nothing.
TEST(IniEngineVsPlatform, WriteFailuresComeBackAsSystemErrorCodes) {
    const TempFolder folder;
    EXPECT_EQ(WriteProfileValue(folder.Path() + L"missing\\a.ini", L"S", L"k", L"v"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(WriteProfileValue(folder.Path(), L"S", L"k", L"v"), ERROR_ACCESS_DENIED);  // a folder
    const std::wstring path = folder.Path() + L"ok.ini";
    EXPECT_EQ(WriteProfileValue(path, L"S", L"k", L"a\r\n[T]\r\nx=1"), 0);
    EXPECT_EQ(ReadProfileValue(path, L"S", L"k", L"DEF"), L"a  [T]  x=1");
    EXPECT_EQ(ReadProfileValue(path, L"T", L"x", L"DEF"), L"DEF");
}

// The engine keeps the file it last touched parsed; a change made by
// someone else in between is seen by the next read and kept by the next write.
TEST(IniEngineVsPlatform, ChangesByOthersAreNotLost) {
    const TempFolder folder;
    const std::wstring path = folder.Path() + L"shared.ini";
    ASSERT_EQ(WriteProfileValue(path, L"S", L"mine", L"1"), 0);
    EXPECT_EQ(ReadProfileValue(path, L"S", L"mine", L"DEF"), L"1");
    WriteFileBytes(path, "[S]\r\nmine=1\r\ntheirs=2\r\n");
    EXPECT_EQ(ReadProfileValue(path, L"S", L"theirs", L"DEF"), L"2");
    WriteFileBytes(path, "[S]\r\nmine=1\r\ntheirs=3\r\n");
    ASSERT_EQ(WriteProfileValue(path, L"S", L"more", L"4"), 0);
    EXPECT_EQ(ReadFileBytes(path), "[S]\r\nmine=1\r\ntheirs=3\r\nmore=4\r\n");
}

// A profile write keeps its file open between the writes of its keys, yet
// every key is in the file as soon as it is written, and the file is free
// once it ends.
TEST(IniEngineVsPlatform, AProfileWriteWritesEveryKeyAtOnceAndLetsGoAtItsEnd) {
    const TempFolder folder;
    const std::wstring path = folder.Path() + L"keys.ini";
    const std::wstring other = folder.Path() + L"other.ini";
    {
        const ProfileWrite keyByKey;
        ASSERT_EQ(WriteProfileValue(path, L"S", L"a", L"1"), 0);
        EXPECT_EQ(ReadFileBytes(path), "[S]\r\na=1\r\n");
        ASSERT_EQ(WriteProfileValue(other, L"T", L"b", L"2"), 0);  // the open file moves to the other one
        ASSERT_EQ(WriteProfileValue(path, L"S", L"c", L"3"), 0);
        EXPECT_EQ(ReadFileBytes(path), "[S]\r\na=1\r\nc=3\r\n");
        EXPECT_EQ(ReadProfileValue(path, L"S", L"c", L"DEF"), L"3");
    }
    ASSERT_TRUE(DeleteFileW(path.c_str()));
    EXPECT_EQ(WriteProfileValue(path, L"S", L"d", L"4"), 0);
    EXPECT_EQ(ReadFileBytes(path), "[S]\r\nd=4\r\n");
    EXPECT_EQ(ReadFileBytes(other), "[T]\r\nb=2\r\n");
}

namespace {

void AppendBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    CloseHandle(file);
}

// Moves the time of last writing a day back and changes nothing else.
void TouchWriteTime(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME written{};
    ASSERT_TRUE(GetFileTime(file, nullptr, nullptr, &written));
    ULARGE_INTEGER time{};
    time.LowPart = written.dwLowDateTime;
    time.HighPart = written.dwHighDateTime;
    time.QuadPart -= 24ull * 3600 * 10'000'000;
    written.dwLowDateTime = time.LowPart;
    written.dwHighDateTime = time.HighPart;
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
    CloseHandle(file);
}

// The same bytes rewritten with one value changed: same size, new time.
void ChangeInPlace(const std::wstring& path) {
    std::string bytes = ReadFileBytes(path);
    const size_t at = bytes.find("a=1");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 2] = '9';
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    CloseHandle(file);
}

}  // namespace

// A profile write holds its file open; when someone else changes the file
// between two writes, the next write starts from the whole file as it now
// is, as the platform's own writer does (values without outer blanks, which
// the platform's writer would trim).
TEST(IniEngineVsPlatform, AProfileWriteKeepsWhatOthersChangedMeanwhile) {
    struct Change {
        const char* name;
        void (*apply)(const std::wstring& path);
    };
    const Change changes[] = {
        {"lines appended", [](const std::wstring& path) { AppendBytes(path, "e=5\r\n[U]\r\nf=6\r\n"); }},
        {"only the write time touched", TouchWriteTime},
        {"a value changed in place", ChangeInPlace},
    };
    const std::pair<const char*, const char*> before[] = {{"S", "a=1"}, {"S", "b=2"}};
    const std::pair<const char*, const char*> after[] = {{"S", "c=3"}, {"T", "d=4"}, {"U", "g=7"}, {"S", "b=8"}};
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const TempFolder folder;
        const std::wstring ours = folder.Path() + L"ours.ini";
        const std::wstring theirs = folder.Path() + L"platform.ini";
        const std::string theirsA = folder.PathA() + "platform.ini";
        auto write = [&](const std::pair<const char*, const char*>& key) {
            const std::string pair = key.second;
            const std::string name = pair.substr(0, pair.find('='));
            const std::string value = pair.substr(pair.find('=') + 1);
            EXPECT_EQ(WriteProfileValue(ours, FromProfileBytes(key.first), FromProfileBytes(name),
                                        FromProfileBytes(value)),
                      0);
            EXPECT_TRUE(WritePrivateProfileStringA(key.first, name.c_str(), value.c_str(), theirsA.c_str()));
        };
        {
            const ProfileWrite keyByKey;
            for (const auto& key : before) write(key);
            change.apply(ours);
            change.apply(theirs);
            for (const auto& key : after) write(key);
        }
        EXPECT_EQ(ReadFileBytes(ours), ReadFileBytes(theirs));
    }
}

// A write to a file in UTF-16 or UTF-8 with a mark keeps every key it held
// and leaves the whole file in code page 936 without a mark, where that
// code page holds all of it.
TEST(IniEngineVsPlatform, WriteToAMarkedFileRewritesItInCodePage936) {
    const std::wstring text = L"[服务]\r\n描述=中文\r\nk=v\r\n";
    const std::pair<const char*, std::string> files[] = {
        {"utf-16 le", Utf16(text, false)}, {"utf-16 be", Utf16(text, true)}, {"utf-8", Utf8(text)}};
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const TempFolder folder;
        const std::wstring path = folder.Path() + L"marked.ini";
        WriteFileBytes(path, bytes);
        ASSERT_EQ(ReadProfileValue(path, L"服务", L"描述", L"DEF"), L"中文");
        ASSERT_EQ(WriteProfileValue(path, L"服务", L"新", L"值"), 0);
        EXPECT_EQ(ReadFileBytes(path), Gbk(L"[服务]\r\n描述=中文\r\nk=v\r\n新=值\r\n"));
    }
}

// A save that knows the delays writes a line beside the two keys every
// earlier reader looks up: through the platform's reader those two come back
// the same with the line as without it, wherever it stands in the section.
TEST(IniEngineVsPlatform, ADelayedStartLineLeavesDescriptionAndStartTypeAsTheyRead) {
    ASSERT_EQ(GetACP(), 936u) << "run under code page 936 (LC_ALL=zh_CN.UTF-8)";
    const LocalTime at{2026, 12, 16, 23, 30, 0};
    ProfileBuilder plain(at, 3, L"全部服务", L"全部状态");
    ProfileBuilder delayed(at, 3, L"全部服务", L"全部状态");
    for (ProfileBuilder* builder : {&plain, &delayed}) {
        builder->AddRow(L"Schedule", L"Task Scheduler", L"自动  ");
        builder->AddRow(L"Dhcp", L"DHCP 客户端", L"自动  ");
        builder->AddRow(L"wuauserv", L"Windows Update", L"手动  ");
    }
    delayed.AddDelayedStart(L"Schedule", true);
    delayed.AddDelayedStart(L"Dhcp", false);
    ASSERT_NE(delayed.Bytes().find(Gbk(L"启动状态=自动  \r\n延迟启动=1\r\n")), std::string::npos);
    // The line first in its section, as a hand-edited file may have it.
    const std::string leading = Gbk(L"[Ruxel Profile Data 0.1.4]\r\n[Schedule]\r\n延迟启动=1\r\n描述=Task Scheduler\r\n"
                                    L"启动状态=自动  \r\n[Dhcp]\r\n延迟启动=0\r\n描述=DHCP 客户端\r\n启动状态=自动  \r\n"
                                    L"[wuauserv]\r\n描述=Windows Update\r\n启动状态=手动  \r\n");
    const TempFolder folder;
    WriteFileBytes(folder.Path() + L"plain.ini", plain.Bytes());
    WriteFileBytes(folder.Path() + L"delayed.ini", delayed.Bytes());
    WriteFileBytes(folder.Path() + L"leading.ini", leading);
    for (const char* section : {"Schedule", "Dhcp", "wuauserv"})
        for (const std::wstring key : {L"描述", L"启动状态"}) {
            const Lookup lookup{section, Gbk(key)};
            const std::wstring expected = PlatformRead(folder.PathA() + "plain.ini", lookup);
            EXPECT_NE(expected, L"DEF");
            EXPECT_EQ(PlatformRead(folder.PathA() + "delayed.ini", lookup), expected) << section;
            EXPECT_EQ(PlatformRead(folder.PathA() + "leading.ini", lookup), expected) << section;
        }
    EXPECT_EQ(PlatformRead(folder.PathA() + "delayed.ini", {"Schedule", Gbk(L"延迟启动")}), L"1");
}
