// A row's kind from its type code and from the type column's text of it.
#include "profiles/ServiceKind.h"
#include "service/SvcCodes.h"

#include <gtest/gtest.h>

using namespace varnicle;

TEST(ServiceKind, FromTheTypeCodeAndItsCell) {
    const std::pair<long long, ServiceKind> cases[] = {
        {0x1, ServiceKind::Driver},         // kernel driver
        {0x2, ServiceKind::Driver},         // file system driver
        {0x8, ServiceKind::Driver},         // recognizer driver
        {0x4, ServiceKind::Other},          // adapter
        {0x10, ServiceKind::Win32Service},  // own process
        {0x20, ServiceKind::Win32Service},  // shared process
        {0x110, ServiceKind::Win32Service}, {0x120, ServiceKind::Win32Service},
        {0x50, ServiceKind::Win32Service},  // per-user template
        {0xE0, ServiceKind::Win32Service},  // per-user instance
        {0x0, ServiceKind::Other},          {0x100, ServiceKind::Other},
    };
    for (const auto& [code, kind] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(KindOfServiceType(code), kind);
        // The table shows the code through its text; the text tells the same.
        EXPECT_EQ(KindOfTypeCell(SvcTypeText(code)), kind) << testing::PrintToString(SvcTypeText(code));
        EXPECT_EQ(KindOfTypeCell(SvcTypeText(std::to_wstring(code))), kind);
    }
}

TEST(ServiceKind, ACellThatIsNoTypeTextTellsNothing) {
    const std::wstring driver = SvcTypeText(1);
    const std::wstring cells[] = {
        L"",
        kUnknownText,                                   // a service deleted while listed
        L"内核模块驱动服务",                            // without its blanks
        driver + L" ",
        L"未知  1",                                     // the unknown form cut short
        L"未知  1 服务类型",
        L"未知  1 服务类型    ",                     // a code with a text of its own, written as unknown
        L"未知  x 服务类型    ",
        L"未知   1 服务类型    ",
        L"未知  99999999999999999999999 服务类型    ",
    };
    for (const std::wstring& cell : cells) EXPECT_EQ(KindOfTypeCell(cell), ServiceKind::Other) << testing::PrintToString(cell);
}
