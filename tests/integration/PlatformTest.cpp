// Proves the chain: these tests run as native Windows programs on a real
// Win32 platform, with the code page and service manager the program needs.
#include "service/NTServiceControl.h"

#include <windows.h>

#include <gtest/gtest.h>

TEST(Platform, RunsUnderChineseCodePageWithAServiceManager) {
    EXPECT_EQ(GetACP(), 936u);
    EXPECT_TRUE(varnicle::IsWinNT());
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    ASSERT_NE(manager, nullptr) << GetLastError();
    CloseServiceHandle(manager);
}
