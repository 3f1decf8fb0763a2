// A profile as an Ansible playbook: which service goes where, how texts are
// written into YAML, where the playbook is put. (That Ansible accepts the
// playbooks and reads them as meant is judged by Ansible itself in
// tests/e2e/ansible_export.sh.)
#include "profiles/AnsiblePlaybook.h"
#include "profiles/IniDocument.h"
#include "profiles/ProfileServices.h"
#include "profiles/ProfileText.h"
#include "profiles/ShellWord.h"
#include "profiles/YamlText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace varnicle;

namespace {

size_t Count(const std::wstring& text, const std::wstring& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

const PlaybookOrigin kOrigin{L"p.ini", {2010, 5, 17, 9, 30, 0}, L"HOST"};

}  // namespace

TEST(AnsiblePlaybook, TextsAreQuotedSoThatYamlReadsThemBack) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"plain", L"\"plain\""},
        {L"", L"\"\""},
        {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
        {L"C:\\dir\\", L"\"C:\\\\dir\\\\\""},
        {L"a: b # c", L"\"a: b # c\""},
        {L"  - lead", L"\"  - lead\""},
        {L"tab\there\r\n", L"\"tab\\there\\r\\n\""},
        {std::wstring(L"nul\0bell\x07", 9), L"\"nul\\x00bell\\x07\""},
        {L"del\x7F next\x85", L"\"del\\x7F next\\x85\""},
        {L"line\x2028para\x2029", L"\"line\\u2028para\\u2029\""},
        {L"\xFEFFmark\xFFFF", L"\"\\uFEFFmark\\uFFFF\""},
        {L"中文：引号「」", L"\"中文：引号「」\""},
        {L"pair \xD83D\xDE00", L"\"pair \xD83D\xDE00\""},
        {L"lone \xD83D end \xDE00", L"\"lone \xFFFD end \xFFFD\""},
    };
    for (const auto& [text, quoted] : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(YamlQuoted(text), quoted);
    }
}

TEST(AnsiblePlaybook, TemplateOpeningsAreMarkedUnsafe) {
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"{{ x }}", true}, {L"a {% if %} b", true}, {L"{# note #}", true}, {L"x}}", false},
        {L"{ x }", false},  {L"{ {", false},         {L"plain", false},
    };
    for (const auto& [text, unsafe] : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(AnsibleLiteral(text), (unsafe ? L"!unsafe " : L"") + YamlQuoted(text));
    }
}

TEST(AnsiblePlaybook, PlaybookBesideTheProfileWithItsBaseName) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\p\\Configurations\\a.ini", L"C:\\p\\Configurations\\a.yml"},
        {L"C:\\p\\Configurations\\a.b.INI", L"C:\\p\\Configurations\\a.b.yml"},
        {L"C:\\p\\Configurations\\abc", L"C:\\p\\Configurations\\abc.yml"},
        {L"C:\\p.d\\Configurations\\abc", L"C:\\p.d\\Configurations\\abc.yml"},
        {L"C:\\p\\Configurations\\.ini", L"C:\\p\\Configurations\\.ini.yml"},
        {L"C:\\p\\Configurations\\x.yml", L"C:\\p\\Configurations\\x.yml.yml"},
        {L"C:\\p\\Configurations\\x.YML", L"C:\\p\\Configurations\\x.YML.yml"},
        // The blanks and dots the file system drops from a name are dropped
        // first: the profile "x.yml " is "x.yml", never its own playbook.
        {L"C:\\p\\Configurations\\x.yml ", L"C:\\p\\Configurations\\x.yml.yml"},
        {L"C:\\p\\Configurations\\a.ini. .", L"C:\\p\\Configurations\\a.yml"},
    };
    for (const auto& [profile, playbook] : cases) {
        SCOPED_TRACE(testing::PrintToString(profile));
        EXPECT_EQ(PlaybookPathFor(profile), playbook);
    }
}

TEST(AnsiblePlaybook, ServicesAreTheSectionsBehindTheHeaderInFileOrder) {
    struct Case {
        const char* name;
        std::wstring file;
        std::vector<ProfileService> services;
    };
    const Case cases[] = {
        {"the worked example",
         L"[Ruxel Profile Data 0.1.4]\r\n日期=05-17-2010\r\n数量=2\r\n[AlphaSvc]\r\n描述=Alpha example service\r\n"
         L"启动状态=自动  \r\n[BetaDrv]\r\n描述=Beta example driver\r\n启动状态=禁用  \r\n",
         {{L"AlphaSvc", L"Alpha example service", L"自动"}, {L"BetaDrv", L"Beta example driver", L"禁用"}}},
        {"header in any case, anywhere", L"[b]\r\n启动状态=manual\r\n[RUXEL PROFILE DATA 0.1.4]\r\n数量=1\r\n[a]\r\n",
         {{L"b", L"", L"manual"}, {L"a", L"", L"0"}}},
        {"a repeated section is read as its first",
         L"[S]\r\n描述=first\r\n启动状态=boot\r\n[s]\r\n描述=second\r\n启动状态=system\r\n",
         {{L"S", L"first", L"boot"}}},
        {"quotes dropped, blanks kept inside", L"[ Q ]\r\n描述=\"  lead \"\r\n启动状态='自动  '\r\n",
         {{L"Q", L"  lead ", L"自动  "}}},
        {"a section without a name names no service", L"[]\r\n描述=x\r\n[T]\r\n", {{L"T", L"", L"0"}}},
        {"no sections", L"描述=x\r\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ProfileService> services = ServicesOfProfile(IniDocument(ToProfileBytes(c.file)));
        ASSERT_EQ(services.size(), c.services.size());
        for (size_t i = 0; i < services.size(); ++i) {
            EXPECT_EQ(services[i].name, c.services[i].name);
            EXPECT_EQ(services[i].description, c.services[i].description);
            EXPECT_EQ(services[i].startType, c.services[i].startType);
        }
    }
}

TEST(AnsiblePlaybook, EachStartTypeGoesToItsPlayOrIsLeftOut) {
    struct Case {
        const wchar_t* stored;
        const wchar_t* serviceMode;  // nullptr: not a win_service task
        const wchar_t* startValue;   // nullptr: not a registry task
    };
    const Case cases[] = {
        {L"自动  ", L"auto", nullptr},     {L"AUTOMATIC", L"auto", nullptr}, {L"手动", L"manual", nullptr},
        {L"manual", L"manual", nullptr},   {L"禁用  ", L"disabled", nullptr}, {L"Disabled", L"disabled", nullptr},
        {L"引导  ", nullptr, L"0"},          {L"boot", nullptr, L"0"},           {L"系统", nullptr, L"1"},
        {L"SYSTEM", nullptr, L"1"},         {L"未知  ", nullptr, nullptr},      {L"0", nullptr, nullptr},
        {L"delayed", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.stored));
        const std::wstring text = AnsiblePlaybook(kOrigin, {{L"Svc", L"Desc", c.stored}});
        const std::wstring drivers = L"  tags: drivers\n";
        EXPECT_EQ(Count(text, L"win_service:\n        name: \"Svc\"\n        start_mode: " +
                                   std::wstring(c.serviceMode ? c.serviceMode : L"") + L"\n"),
                  c.serviceMode ? 1u : 0u);
        EXPECT_EQ(Count(text, L"ansible.windows.win_service:"), c.serviceMode ? 1u : 0u);
        EXPECT_EQ(Count(text, drivers), c.startValue ? 1u : 0u) << "a drivers play only for drivers";
        if (c.startValue) {
            EXPECT_NE(text.find(L"win_regedit:\n        path: \"HKLM:\\\\SYSTEM\\\\CurrentControlSet\\\\Services\\\\Svc\"\n"
                                L"        name: Start\n        data: " + std::wstring(c.startValue) + L"\n"),
                      std::wstring::npos);
        }
        const bool leftOut = !c.serviceMode && !c.startValue;
        const std::wstring listed = L"#   \"Svc\": " + YamlQuoted(c.stored) + L"\n";
        EXPECT_EQ(Count(text.substr(0, text.find(L"---\n")), listed), leftOut ? 1u : 0u);
        // A driver's key is looked up, then written where it exists.
        EXPECT_EQ(Count(text, L"- name: \"Desc\""), leftOut ? 0u : (c.startValue ? 2u : 1u));
        EXPECT_EQ(Count(text, L"ansible.windows.win_reg_stat:"), c.startValue ? 1u : 0u);
        // A service's task runs where the host has the service and it is no
        // driver that starts with the system there; an automatic start is
        // met by a delayed one. (What Ansible makes of these conditions on
        // hosts of every kind: tests/e2e/ansible_judge.py.)
        if (c.serviceMode) {
            const std::wstring mode = c.serviceMode;
            EXPECT_EQ(Count(text, L"register: varnicle_installed\n"), 1u);
            EXPECT_EQ(Count(text, L"not in [[], ['delayed'], ['boot'], ['system']]"), mode == L"auto" ? 1u : 0u);
            EXPECT_EQ(Count(text, L"not in [[], ['boot'], ['system']]"), mode == L"auto" ? 0u : 1u);
            // Lowered starts also spare a host's automatic service whose
            // failure restarts the system, and are named at the top.
            const bool lowers = mode == L"manual" || mode == L"disabled";
            EXPECT_EQ(Count(text, L"selectattr('error_control', 'equalto', 'critical')"), lowers ? 1u : 0u);
            EXPECT_EQ(Count(text.substr(0, text.find(L"---\n")), L"#   \"Svc\": " + mode + L"\n"), lowers ? 1u : 0u);
        }
    }
}

TEST(AnsiblePlaybook, HeaderSaysWhereItCameFromAndTasksKeepTheProfilesOrder) {
    const std::wstring text = AnsiblePlaybook(kOrigin, {{L"B", L"", L"manual"},
                                                        {L"D1", L"driver one", L"system"},
                                                        {L"A", L"first", L"automatic"},
                                                        {L"D0", L"driver zero", L"boot"}});
    const size_t documentStart = text.find(L"\n---\n");
    ASSERT_NE(documentStart, std::wstring::npos);
    const std::wstring header = text.substr(0, documentStart);
    for (const wchar_t* part : {L"\"p.ini\"", L"2010-05-17 09:30:00", L"\"HOST\"", L"p.yml"})
        EXPECT_NE(header.find(part), std::wstring::npos) << testing::PrintToString(part);
    // A service without a description is named by its name.
    const size_t b = text.find(L"- name: \"B\""), a = text.find(L"- name: \"first\"");
    const size_t d1 = text.find(L"- name: \"driver one\""), d0 = text.find(L"- name: \"driver zero\"");
    const size_t drivers = text.find(L"tags: drivers");
    EXPECT_LT(b, a);
    EXPECT_LT(a, drivers);
    EXPECT_LT(drivers, d1);
    EXPECT_LT(d1, d0);
    EXPECT_NE(d0, std::wstring::npos);
    EXPECT_EQ(Count(text, L"  hosts: \"{{ target | default('windows') }}\"\n  gather_facts: false\n"), 2u);
    // An empty profile is still a play, one that does nothing.
    EXPECT_NE(AnsiblePlaybook(kOrigin, {}).find(L"  tasks: []\n"), std::wstring::npos);
}

// A name with a path separator is no service's name: in the registry path it
// would reach another key. It is left out and listed; the header's run line
// cannot be ended early by a line separator in the profile's name.
TEST(AnsiblePlaybook, NamesWithPathSeparatorsAreLeftOutAndTheHeaderStaysComments) {
    PlaybookOrigin origin = kOrigin;
    origin.profileName = L"fleet\u2028x.ini";
    const std::wstring text = AnsiblePlaybook(origin, {{L"Tcpip\\Parameters", L"", L"引导"},
                                                       {L"a/b", L"", L"自动"},
                                                       {L"Good", L"", L"系统"}});
    EXPECT_EQ(text.find(L"Tcpip\\\\Parameters\"\n        name: Start"), std::wstring::npos);
    EXPECT_EQ(text.find(L"name: \"a/b\""), std::wstring::npos);
    EXPECT_NE(text.find(L"#   \"Tcpip\\\\Parameters\"\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"#   \"a/b\"\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"Services\\\\Good"), std::wstring::npos);
    // Every line before the document's start is a comment.
    const std::wstring head = text.substr(0, text.find(L"---\n"));
    for (size_t at = 0; at < head.size(); at = head.find(L'\n', at) + 1) EXPECT_EQ(head[at], L'#') << at;
    EXPECT_EQ(head.find(L'\u2028'), std::wstring::npos);
}

// The run line at the top is pasted into a shell: the playbook's name is one
// word of a POSIX shell there, which nothing in it can end, expand or run.
// (Run through sh itself in tests/e2e/ansible_export.sh.)
TEST(AnsiblePlaybook, ShellWordsQuoteEverythingAndStayOneLine) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"fleet.yml", L"'fleet.yml'"},
        {L"", L"''"},
        {L"a b", L"'a b'"},
        {L"fleet $(touch PWNED) `touch PWNED2` %X% !y!.yml", L"'fleet $(touch PWNED) `touch PWNED2` %X% !y!.yml'"},
        {L"'q'", L"\\''q'\\'"},
        {L"it's", L"'it'\\''s'"},
        {L"''", L"\\'\\'"},
        {L"back\\slash \"dq\" $HOME ~ * ? [a] ; & | < > # { }", L"'back\\slash \"dq\" $HOME ~ * ? [a] ; & | < > # { }'"},
        {L"中文 配置.yml", L"'中文 配置.yml'"},
        {L"pair \xD83D\xDE00", L"'pair \xD83D\xDE00'"},
        {L"lone \xD83D", L"'lone \xFFFD'"},
        // What a line cannot show comes from printf, as UTF-8 in octal.
        {L"fleet\u2028x.yml", L"'fleet'\"$(printf '\\342\\200\\250')\"'x.yml'"},
        {L"\u2029\x85", L"\"$(printf '\\342\\200\\251\\302\\205')\""},
        {L"tab\tdel\x7F", L"'tab'\"$(printf '\\011')\"'del'\"$(printf '\\177')\""},
        {L"\xFEFF'", L"\"$(printf '\\357\\273\\277')\"\\'"},
    };
    for (const auto& [text, word] : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(PosixShellWord(text), word);
    }
}

TEST(AnsiblePlaybook, TheRunLineNamesThePlaybookAsOneShellWord) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"fleet.ini", L"'fleet.yml'"},
        {L"fleet $(touch PWNED) 'q'.ini", L"'fleet $(touch PWNED) '\\''q'\\''.yml'"},
        // Never an option of ansible-playbook.
        {L"-e@x.ini", L"'./-e@x.yml'"},
        {L"--vault-password-file=run.ini", L"'./--vault-password-file=run.yml'"},
    };
    for (const auto& [profile, word] : cases) {
        SCOPED_TRACE(testing::PrintToString(profile));
        PlaybookOrigin origin = kOrigin;
        origin.profileName = profile;
        const std::wstring text = AnsiblePlaybook(origin, {{L"Svc", L"", L"manual"}});
        EXPECT_NE(text.find(L"\n# 运行: ansible-playbook -i hosts " + word + L"\n"), std::wstring::npos) << text;
    }
}
