// The entries of a profile for services this machine lacks: every section
// but the header whose name no service of the table has, every character of
// a name compared as it is.
#include "profiles/IniDocument.h"
#include "profiles/ProfileServices.h"
#include "profiles/ProfileText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace varnicle;

TEST(ServicesNotOnMachine, SectionsNamingNoServiceOfTheTable) {
    const std::vector<std::wstring> table = {L"AlphaSvc", L"BetaDrv", L"服务甲", L"Café 한", L" Padded"};
    struct Case {
        const char* name;
        std::wstring file;
        std::vector<std::wstring> lacking;  // in file order
        ProfileCharset charset = ProfileCharset::CodePage936;
    };
    const Case cases[] = {
        {"all on the machine",
         L"[Ruxel Profile Data 0.1.4]\r\n数量=2\r\n[AlphaSvc]\r\n描述=a\r\n[BetaDrv]\r\n描述=b\r\n", {}},
        {"names in another case", L"[alphasvc]\r\n[BETADRV]\r\n", {}},
        {"two absent, in file order",
         L"[Ruxel Profile Data 0.1.4]\r\n[Zeta]\r\n[AlphaSvc]\r\n[服务乙]\r\n[BetaDrv]\r\n", {L"Zeta", L"服务乙"}},
        {"the header in any case is no service", L"[RUXEL profile DATA 0.1.4]\r\n数量=0\r\n", {}},
        {"a repeated section is one entry", L"[Old]\r\n描述=1\r\n[OLD]\r\n描述=2\r\n", {L"Old"}},
        {"a section without a name names nothing", L"[]\r\n描述=x\r\n[服务甲]\r\n", {}},
        // A name code page 936 cannot hold, written to a profile of that
        // code page with '?' in its place, names no service of this machine:
        // "Café ?" might as well stand for "Café 글".
        {"a name as stored through code page 936", L"[Café ?]\r\n[Café 한]\r\n", {L"Café ?"}},
        {"a name beyond code page 936 in UTF-8", L"[CAFÉ 한]\r\n[Café 글]\r\n[Café ?]\r\n",
         {L"Café 글", L"Café ?"}, ProfileCharset::Utf8},
        // " Padded" has no section of its own: [Padded] is another name's.
        {"a name with a blank at its end", L"[Padded]\r\n[ Padded]\r\n", {L"Padded"}},
        {"a name that only starts like one", L"[Alpha]\r\n[AlphaSvc2]\r\n", {L"Alpha", L"AlphaSvc2"}},
        {"no sections at all", L"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = c.charset == ProfileCharset::Utf8 ? *ExactProfileBytes(c.file, c.charset)
                                                                    : ToProfileBytes(c.file);
        const auto lacking = ServicesNotOnMachine(IniDocument(bytes, c.charset), table);
        std::vector<std::wstring> names;
        for (const ProfileService& service : lacking) names.push_back(service.name);
        EXPECT_EQ(names, c.lacking);
    }
    // Each entry keeps what the profile stores for it.
    const auto lacking = ServicesNotOnMachine(
        IniDocument(ToProfileBytes(L"[Old]\r\n描述=Old service\r\n启动状态=禁用  \r\n")), {});
    ASSERT_EQ(lacking.size(), 1u);
    EXPECT_EQ(lacking[0].description, L"Old service");
    EXPECT_EQ(lacking[0].startType, L"禁用");  // as a reader gets it: trimmed
}
