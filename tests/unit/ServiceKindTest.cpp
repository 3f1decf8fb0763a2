// A row's kind from its type code.
#include "profiles/ServiceKind.h"

#include <gtest/gtest.h>

using namespace varnicle;

TEST(ServiceKind, FromTheTypeCode) {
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
    }
}
