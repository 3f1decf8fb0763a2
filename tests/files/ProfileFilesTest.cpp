// Questions about profile files asked of the real file system: does a file
// exist under this spelling, can this profile be read.
#include "profiles/ProfileFolder.h"
#include "support/TempFolder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

using namespace varnicle;
using namespace varnicle::test;

// Every spelling the system takes for an existing profile finds it; names
// that are not that file do not.
TEST(ProfileFiles, FileExistsAtAnySpellingOfTheFile) {
    const TempFolder root;
    // The profiles sit one level below the temporary folder so that the spelling
    // "..\Configurations\x.ini" can leave the folder and come back to the same file.
    const std::wstring folder = root.Path() + L"Configurations\\";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    WriteFileBytes(folder + L"x.ini", "[S]\r\n");
    WriteFileBytes(folder + L"A Long Profile Name.ini", "[S]\r\n");
    // A directory with a profile's name: a path that exists is not enough, it has to be a file.
    ASSERT_TRUE(CreateDirectoryW((folder + L"e.ini").c_str(), nullptr));
    wchar_t shortPath[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameW((folder + L"A Long Profile Name.ini").c_str(), shortPath, MAX_PATH), 0u);
    const std::wstring shortName = std::wstring(shortPath).substr(std::wstring(shortPath).rfind(L'\\') + 1);
    // Where the volume keeps no short names the call gives back the long one, and the shortName
    // case would only repeat the long-name case; the test stops here instead.
    ASSERT_NE(shortName, L"A Long Profile Name.ini");

    // Windows drops dots and blanks at the end of a path, so "x.ini . " still opens x.ini. The
    // wildcards must fail although a directory search for "x.*" would find x.ini.
    const std::pair<std::wstring, bool> cases[] = {
        {L"x.ini", true},
        {L"X.INI", true},
        {L"..\\Configurations\\x.ini", true},
        {L".\\x.ini", true},
        {L"x.ini.", true},
        {L"x.ini ", true},
        {L"x.ini . ", true},
        {shortName, true},
        {L"A Long Profile Name.ini", true},
        {L"y.ini", false},
        {L"x.in", false},
        {L"x.*", false},
        {L"?.ini", false},
        {L"\"x.ini\"", false},
        {L"e.ini", false},  // a folder
        {L"missing\\x.ini", false},
        {L"", false},  // the folder itself
    };
    for (const auto& [spelling, exists] : cases) {
        SCOPED_TRACE(testing::PrintToString(spelling));
        EXPECT_EQ(FileExistsAt(folder + spelling), exists);
    }
}

// 0 for a profile that can be read; otherwise the system's reason.
TEST(ProfileFiles, ProfileReadErrorSaysWhyAProfileCannotBeRead) {
    const TempFolder root;
    const std::wstring folder = root.Path();
    WriteFileBytes(folder + L"good.ini", "[S]\r\nk=v\r\n");
    WriteFileBytes(folder + L"empty.ini", "");
    WriteFileBytes(folder + L"held.ini", "[S]\r\n");
    ASSERT_TRUE(CreateDirectoryW((folder + L"e.ini").c_str(), nullptr));
    // Share mode 0 refuses every other open while this handle lives, so it has to stay open until
    // the loop is done.
    HANDLE held = CreateFileW((folder + L"held.ini").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    // Stands for cases where only failure matters, not which code the system gives; the loop then
    // checks for anything but 0.
    constexpr std::int32_t kAnyFailure = -1;
    // A missing file and a missing folder on the way to it give different codes. An empty file is
    // still readable.
    const std::pair<std::wstring, std::int32_t> cases[] = {
        {L"good.ini", 0},
        {L"GOOD.INI", 0},
        {L"empty.ini", 0},
        {L"typo.ini", ERROR_FILE_NOT_FOUND},
        {L"missing\\a.ini", ERROR_PATH_NOT_FOUND},
        {L"held.ini", ERROR_SHARING_VIOLATION},
        {L"e.ini", kAnyFailure},
        {L"\"good.ini\"", kAnyFailure},
        {L"C:\\abs\\path.ini", kAnyFailure},
        {L"*.ini", kAnyFailure},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(name));
        const std::int32_t rc = ProfileReadError(folder + name);
        if (expected == kAnyFailure) {
            EXPECT_NE(rc, 0);
        } else {
            EXPECT_EQ(rc, expected);
        }
    }
    CloseHandle(held);
    // The same file reads once the handle is closed, so the sharing violation came from the handle
    // alone.
    EXPECT_EQ(ProfileReadError(folder + L"held.ini"), 0);
}
