// The production Environment on the real platform: program folder, command
// line, settings store.
#include "platform/Win32Environment.h"

#include <windows.h>

#include <gtest/gtest.h>

using namespace varnicle;

TEST(Environment, ArgumentsFollowTheProgramPath) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"\"C:\\Program Files\\v.exe\" Save=a.ini", L"Save=a.ini"},
        {L"C:\\v.exe   Load=b c.ini ", L"Load=b c.ini "},
        {L"\"C:\\v.exe\"", L""},
        {L"v.exe", L""},
        {L"\"C:\\unterminated", L""},
    };
    for (auto [line, arguments] : cases) EXPECT_EQ(ArgumentsOf(line), arguments) << testing::PrintToString(line);
}

TEST(Environment, ProgramFolderHoldsTheRunningProgram) {
    Win32Environment environment;
    const std::wstring folder = environment.ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), L'\\');
    const std::wstring self = folder + L"\\test_integration.exe";
    EXPECT_NE(GetFileAttributesW(self.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_GT(environment.ScreenWidthTwips(), 0);
    EXPECT_GE(environment.Now().year, 2024);
}

TEST(Environment, SettingsAreReadFromTheUsersStore) {
    const std::wstring app = L"VarnicleTest_" + std::to_wstring(GetCurrentProcessId());
    const std::wstring subkey = L"Software\\" + app + L"\\Options";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const wchar_t value[] = L"12 ";
    RegSetValueExW(key, L"ListFontSize", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof(value));
    RegCloseKey(key);

    Win32Environment environment;
    EXPECT_EQ(environment.GetSetting(app, L"Options", L"ListFontSize", L"9"), L"12 ");
    EXPECT_EQ(environment.GetSetting(app, L"Options", L"Color 01", L"-1"), L"-1");
    EXPECT_EQ(environment.GetSetting(app + L"x", L"Options", L"ListFontSize", L""), L"");

    RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\" + app).c_str());
}

// A member of Administrators as this process's token counts the group: a
// filtered administrator's token has it for denying only, a standard user's
// (or a Backup Operator's) not at all. These tests run as an administrator
// (Wine's user is one), so both say yes here.
TEST(Environment, AdministratorAsTheTokenCountsTheGroup) {
    BYTE sid[SECURITY_MAX_SID_SIZE] = {};
    DWORD size = sizeof(sid);
    ASSERT_TRUE(CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &size));
    BOOL member = FALSE;
    ASSERT_TRUE(CheckTokenMembership(nullptr, sid, &member));
    EXPECT_EQ(Win32Environment().Administrator(), member != FALSE);
    EXPECT_TRUE(Win32Environment().Administrator()) << "the integration tests need an administrator";
}
