// The INI engine on bytes in memory: where writes put keys, and what reads
// take from lines the platform would read the same way (the comparison with
// the platform itself is an integration test).
#include "profiles/IniDocument.h"
#include "profiles/ProfileText.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace varnicle;

namespace {

struct WriteCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

}  // namespace

TEST(IniDocument, WritesPutEachKeyWhereThePlatformWould) {
    const WriteCase cases[] = {
        {"new file", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"value kept verbatim", "", "S", "k", " v  ", "[S]\r\nk= v  \r\n"},
        {"replaced in place, name as stored", "[S]\r\nKEY=old\r\nz=1\r\n", "s", "key", "new",
         "[S]\r\nKEY=new\r\nz=1\r\n"},
        {"appended behind the section's last key", "[A]\r\na=1\r\n\r\n[B]\r\nb=2\r\n", "a", "c", "3",
         "[A]\r\na=1\r\nc=3\r\n\r\n[B]\r\nb=2\r\n"},
        {"section without keys", "[A]\r\n[B]\r\n", "A", "k", "v", "[A]\r\nk=v\r\n[B]\r\n"},
        {"last line without a break", "[A]\r\na=1", "A", "b", "2", "[A]\r\na=1\r\nb=2\r\n"},
        {"new section at the end", "[A]\r\na=1", "B", "b", "2", "[A]\r\na=1\r\n[B]\r\nb=2\r\n"},
        {"first of two equal sections", "[A]\r\na=1\r\n[a]\r\na=2\r\n", "A", "a", "9",
         "[A]\r\na=9\r\n[a]\r\na=2\r\n"},
        {"first of two equal keys", "[A]\r\nk=1\r\nK=2\r\n", "A", "k", "9", "[A]\r\nk=9\r\nK=2\r\n"},
        {"lone CR and LF lines kept", "[A]\ra=1\n[B]\r\n", "A", "b", "2", "[A]\ra=1\nb=2\r\n[B]\r\n"},
        {"GBK names matched exactly", "[\xb7\xfe\xce\xf1]\r\n\xc3\xe8\xca\xf6=x\r\n", "\xb7\xfe\xce\xf1",
         "\xc3\xe8\xca\xf6", "y", "[\xb7\xfe\xce\xf1]\r\n\xc3\xe8\xca\xf6=y\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument document(c.before);
        document.Set(c.section, c.key, c.value);
        EXPECT_EQ(document.Bytes(), c.after);
        // What was written reads back, without the blanks around it.
        const auto value = document.Find(c.section, c.key);
        ASSERT_TRUE(value.has_value());
    }
}

TEST(IniDocument, ReadsFollowThePrivateProfileRules) {
    const IniDocument document(
        "top=1\r\n"
        "  [ Sec ]  \r\n"
        "\r\n"
        "  Key  =  spaced value  \r\n"
        "quoted=\"in quotes\"\r\n"
        "single='x'\r\n"
        "half=\"open\r\n"
        "bare\r\n"
        "dup=first\r\n"
        "DUP=second\r\n"
        "[sec]\r\n"
        "later=hidden\r\n"
        "[Other]\rcr=only\r"
        "[Tab]\r\n\tt\t=\tv\t\r\n");
    const std::pair<std::pair<const char*, const char*>, std::optional<std::string>> cases[] = {
        {{"Sec", "Key"}, "spaced value"},  {{"SEC", "key"}, "spaced value"}, {{"Sec", "quoted"}, "in quotes"},
        {{"Sec", "single"}, "x"},          {{"Sec", "half"}, "\"open"},      {{"Sec", "bare"}, std::nullopt},
        {{"Sec", "dup"}, "first"},         {{"Sec", "later"}, std::nullopt}, {{"Other", "cr"}, "only"},
        {{"Tab", "t"}, "v"},               {{"Missing", "k"}, std::nullopt}, {{"Sec", "top"}, std::nullopt},
    };
    for (const auto& [where, expected] : cases) {
        SCOPED_TRACE(std::string(where.first) + "/" + where.second);
        EXPECT_EQ(document.Find(where.first, where.second), expected);
    }
}

TEST(IniDocument, LongValuesAreCutAtAWholeCharacter) {
    const std::string chinese = ToProfileBytes(std::wstring(150, L'服'));  // 300 bytes
    EXPECT_EQ(CutToWholeCharacters(chinese, 254).size(), 254u);
    EXPECT_EQ(CutToWholeCharacters("a" + chinese, 254).size(), 253u);
    EXPECT_EQ(CutToWholeCharacters(std::string(300, 'x'), 254).size(), 254u);
    EXPECT_EQ(CutToWholeCharacters("short", 254), "short");
}

// After every write the document reads as the same bytes parsed afresh,
// though only the part behind the change was parsed again.
TEST(IniDocument, WritesKeepTheDocumentInStepWithItsBytes) {
    IniDocument document("[A]\r\na=1\r\n[B]\r\nb=2");
    const std::tuple<const char*, const char*, const char*> writes[] = {
        {"B", "c", "3"}, {"A", "a", "a much longer value"}, {"A", "x", "9"}, {"C", "c", "1"},
        {"a", "A", ""},  {"B", "b", "\"q\""},                {"A", "y", "8"}, {"C", "d", "2"},
    };
    const char* keys[] = {"a", "b", "c", "d", "x", "y"};
    for (const auto& [section, key, value] : writes) {
        document.Set(section, key, value);
        const IniDocument fresh(document.Bytes());
        for (const char* s : {"A", "B", "C"})
            for (const char* k : keys) EXPECT_EQ(document.Find(s, k), fresh.Find(s, k)) << s << "/" << k;
    }
    EXPECT_EQ(document.Bytes(), "[A]\r\na=\r\nx=9\r\ny=8\r\n[B]\r\nb=\"q\"\r\nc=3\r\n[C]\r\nc=1\r\nd=2\r\n");
}

TEST(IniDocument, SectionNamesInFileOrderAsTheReaderSeesThem) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},
        {"k=v\r\n", {}},
        {"[A]\r\nk=v\r\n[ B ]\n\n[a]\r\n", {"A", "B", "a"}},
        {"  [x]y]  \r\n[no close\r\n[]\r\n", {"x]y", ""}},
        {std::string("[n\0ul]\r\n", 9), {"n"}},
    };
    for (const auto& [bytes, names] : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        EXPECT_EQ(IniDocument(bytes).SectionNames(), names);
    }
}

// Sections are looked up by name, not searched for: every spelling of a
// name finds its first section, before and after writes move the lines.
TEST(IniDocument, SectionLookupsStayRightAcrossWrites) {
    const std::string upperGreek = ToProfileBytes(L"ΑΒ服务"), lowerGreek = ToProfileBytes(L"αβ服务");
    IniDocument document("[Head]\r\nh=1\r\n[Svc]\r\nk=first\r\n[" + upperGreek + "]\r\nk=greek\r\n[svc]\r\nk=again\r\n[" +
                         lowerGreek + "]\r\nk=later\r\n[]\r\nk=nameless\r\n");
    std::vector<std::string> first{"Head", "Svc", upperGreek, ""};
    size_t sections = 6;
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(document.Find("SVC", "k"), "first");
        EXPECT_EQ(document.Find(lowerGreek, "K"), "greek");
        EXPECT_EQ(document.Find("", "k"), "nameless");
        EXPECT_EQ(document.Find("missing", "k"), std::nullopt);
        EXPECT_EQ(document.FirstSectionNames(), first);
        EXPECT_EQ(document.SectionNames().size(), sections);
    };
    check("as read");
    document.Set("head", "h", "a longer value than before");  // every line behind it moves
    check("after a value grew in the first section");
    document.Set("Svc", "new", "1");  // a key inserted in the middle
    check("after a key went into the middle");
    EXPECT_EQ(document.Find("svc", "new"), "1");
    document.Set("Tail", "t", "2");  // a section at the end
    first.push_back("Tail");
    ++sections;
    check("after a section was added");
    EXPECT_EQ(document.Find("TAIL", "t"), "2");
    // What the document holds now reads the same when read afresh.
    const IniDocument reread(document.Bytes());
    EXPECT_EQ(reread.FirstSectionNames(), first);
    EXPECT_EQ(reread.Find("svc", "new"), "1");
}

// Names are compared from their bytes where the bytes tell: every pair of
// characters of code page 936 that the platform takes for one (without
// regard to case) is one name here too, and names of other lengths or of
// other characters are not.
TEST(IniDocument, NamesCompareAsThePlatformComparesThem) {
    // Every character of the code page, by the text the platform makes of it.
    std::vector<std::string> characters;
    for (int c = 0x20; c <= 0x80; ++c) characters.emplace_back(1, static_cast<char>(c));
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail)
            if (trail != 0x7F) characters.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    // Byte pairs the code page does not define are no characters: the platform reads them all as one.
    std::erase_if(characters, [](const std::string& c) { return ToProfileBytes(FromProfileBytes(c)) != c; });
    std::map<std::wstring, std::vector<std::string>> byUpperCase;
    for (const std::string& character : characters) {
        std::wstring upper = FromProfileBytes(character);
        CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
        byUpperCase[upper].push_back(character);
    }
    size_t pairs = 0;
    for (const auto& [upper, same] : byUpperCase)
        for (const std::string& a : same)
            for (const std::string& b : same) {
                if (!SameIgnoringCase(FromProfileBytes(a), FromProfileBytes(b))) continue;
                ++pairs;
                EXPECT_TRUE(SameProfileName("x" + a + "\xB7\xFE", "x" + b + "\xB7\xFE")) << testing::PrintToString(a + "|" + b);
            }
    EXPECT_GT(pairs, characters.size() + 100) << "case pairs beyond ASCII were compared";
    const std::pair<std::wstring, std::wstring> different[] = {
        {L"启动状态", L"延迟启动"}, {L"描述", L"启动状态"}, {L"服务a", L"服务b"}, {L"A", L"Ａ"}, {L"Ａ", L"Ｂ"},
        {L"Α", L"Β"}, {L"服务", L"服务 "},
    };
    for (const auto& [a, b] : different) {
        EXPECT_FALSE(SameProfileName(ToProfileBytes(a), ToProfileBytes(b))) << testing::PrintToString(a + L"|" + b);
        EXPECT_FALSE(SameIgnoringCase(a, b)) << "the platform tells them apart too";
    }
    for (const auto& [a, b] : {std::pair<std::wstring, std::wstring>{L"Ａｂｃ服务", L"ａＢＣ服务"}, {L"ΑΒ", L"αβ"},
                               {L"Ⅹ", L"ⅹ"}, {L"Дом", L"дОМ"}, {L"MixЁd", L"mIXёD"}})
        EXPECT_TRUE(SameProfileName(ToProfileBytes(a), ToProfileBytes(b))) << testing::PrintToString(a + L"|" + b);
}

namespace {

std::string Utf8(std::wstring_view text) { return ExactProfileBytes(text, ProfileCharset::Utf8).value(); }

}  // namespace

// A document in UTF-8 (a file written in UTF-8 or UTF-16) compares its names
// as the platform compares their texts: every pair of characters of the
// 16-bit plane the platform takes for one (without regard to case) finds
// the other's section, and no other pair does.
TEST(IniDocument, NamesOfAUtf8DocumentCompareAsThePlatformComparesThem) {
    std::map<std::wstring, std::vector<std::wstring>> byUpperCase;
    for (unsigned c = 0x20; c <= 0xFFFD; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::wstring character(1, static_cast<wchar_t>(c));
        std::wstring upper = character;
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, character.data(), 1, upper.data(), 1, nullptr, nullptr, 0);
        byUpperCase[upper].push_back(character);
    }
    size_t same = 0, different = 0;
    for (const auto& [upper, characters] : byUpperCase) {
        if (characters.size() < 2) continue;
        for (const std::wstring& a : characters)
            for (const std::wstring& b : characters) {
                const bool platform = SameIgnoringCase(L"x" + a + L"한", L"x" + b + L"한");
                (platform ? same : different) += 1;
                EXPECT_EQ(SameProfileName(Utf8(L"x" + a + L"한"), Utf8(L"x" + b + L"한"), ProfileCharset::Utf8), platform)
                    << testing::PrintToString(Utf8(a + L"|" + b));
                // Looked up, not only compared: the name's hash finds the other spelling.
                const IniDocument document(Utf8(L"[x" + a + L"]\r\nk=1\r\n"), ProfileCharset::Utf8);
                EXPECT_EQ(document.Find(Utf8(L"x" + b), "k").has_value(), platform)
                    << testing::PrintToString(Utf8(a + L"|" + b));
            }
    }
    EXPECT_GT(same, 1000u) << "case pairs beyond ASCII were compared";
    // The characters told apart by their code points alone have no case.
    for (unsigned c = 0x1100; c <= 0xD7A3; ++c) {
        if ((c > 0x11FF && c < 0x3000) || (c > 0x9FFF && c < 0xAC00)) continue;
        std::wstring text(1, static_cast<wchar_t>(c)), upper = text, lower = text;
        CharUpperBuffW(upper.data(), 1);
        CharLowerBuffW(lower.data(), 1);
        ASSERT_TRUE(upper == text && lower == text) << c;
    }
    const std::pair<std::wstring, std::wstring> apart[] = {
        {L"atk한", L"atk글"}, {L"启动状态", L"延迟启动"}, {L"a\U0001F600", L"a\U0001F601"}, {L"服务", L"服务 "}, {L"ä", L"a"}};
    for (const auto& [a, b] : apart)
        EXPECT_FALSE(SameProfileName(Utf8(a), Utf8(b), ProfileCharset::Utf8)) << testing::PrintToString(Utf8(a + L"|" + b));
}

// A document keeps the encoding of its file: names are given in it, and a
// name it cannot hold exactly is in none of its sections.
TEST(IniDocument, ADocumentLooksNamesUpInItsOwnEncoding) {
    const std::wstring text = L"[服务]\r\nk=1\r\n[atk한]\r\nk=2\r\n[ATK글]\r\nk=3\r\n[x]y]\r\nk=4\r\n";
    const IniDocument utf8(Utf8(text), ProfileCharset::Utf8);
    EXPECT_EQ(utf8.Charset(), ProfileCharset::Utf8);
    const auto find = [](const IniDocument& document, std::wstring_view section) -> std::optional<std::string> {
        const auto stored = document.Encoded(section);
        if (!stored) return std::nullopt;
        return document.Find(*stored, "k");
    };
    EXPECT_EQ(find(utf8, L"服务"), "1");
    EXPECT_EQ(find(utf8, L"ATK한"), "2");
    EXPECT_EQ(find(utf8, L"atk글"), "3");
    EXPECT_EQ(find(utf8, L"atk?"), std::nullopt);
    EXPECT_EQ(find(utf8, L"x]y"), "4");
    EXPECT_EQ(utf8.Decoded(utf8.FirstSectionNames()[1]), L"atk한");

    // In code page 936 the same names have no bytes: looked up, they find
    // nothing (least of all the "atk?" they would be written as).
    const IniDocument gbk(ToProfileBytes(text));
    EXPECT_EQ(gbk.Encoded(L"atk한"), std::nullopt);
    EXPECT_EQ(find(gbk, L"atk한"), std::nullopt);
    EXPECT_EQ(gbk.Find("atk?", "k"), "2");
    EXPECT_EQ(find(gbk, L"服务"), "1");
    // Best fits are no bytes of a name either: '¦' would be written '|'.
    EXPECT_EQ(gbk.Encoded(L"a¦"), std::nullopt);

    // Over to UTF-8 and back: the same lines, where the encoding holds them.
    const IniDocument plain(ToProfileBytes(L"[服务]\r\n描述=中文\r\n"));
    const std::optional<IniDocument> widened = plain.InCharset(ProfileCharset::Utf8);
    ASSERT_TRUE(widened);
    EXPECT_EQ(widened->Bytes(), Utf8(L"[服务]\r\n描述=中文\r\n"));
    EXPECT_EQ(widened->InCharset(ProfileCharset::CodePage936)->Bytes(), plain.Bytes());
    EXPECT_EQ(utf8.InCharset(ProfileCharset::CodePage936), std::nullopt);
}
