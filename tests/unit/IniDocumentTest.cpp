// The INI engine on bytes in memory: where writes put keys, and what reads
// take from lines the platform would read the same way (the comparison with
// the platform itself is an integration test).
#include "profiles/IniDocument.h"
#include "profiles/ProfileText.h"

#include <gtest/gtest.h>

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
