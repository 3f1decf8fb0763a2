// The profile folder as a trust boundary: the access list it is made with,
// the broad groups' write rights read from any access list (as SDDL), the
// order in which the way to a profile is checked. The real calls are made
// on Wine too. (Links in the folder: tests/e2e/profile_trust.sh, with the
// symbolic links Wine shows as reparse points.)
#include "profiles/FolderSecurity.h"
#include "profiles/ProfileFolder.h"
#include "support/FakeFolderSecurity.h"
#include "support/TempFolder.h"

#include <windows.h>

#include <gtest/gtest.h>

using namespace varnicle;
using namespace varnicle::test;

TEST(FolderSecurity, WhoMayWriteByTheAccessList) {
    const struct {
        const wchar_t* sddl;
        const wchar_t* group;  // nullptr: no broad group may write
    } cases[] = {
        // What the program makes its folder with, for an administrator and for a user of their own.
        {L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)", nullptr},
        {L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)(A;OICI;FA;;;S-1-5-21-1-2-3-1001)", nullptr},
        // A folder made under C:\ inherits modify for Authenticated Users.
        {L"D:AI(A;ID;FA;;;BA)(A;ID;FA;;;SY)(A;OICIID;0x1200a9;;;BU)(A;ID;0x1301bf;;;AU)", L"Authenticated Users"},
        {L"D:(A;;FA;;;WD)", L"Everyone"},
        {L"D:(A;;0x2;;;BU)", L"Users"},                   // add a file
        {L"D:(A;;0x40;;;IU)", L"INTERACTIVE"},            // delete what is inside
        {L"D:(A;;WD;;;BU)", L"Users"},                    // rewrite the list
        {L"D:(A;;GW;;;AU)", L"Authenticated Users"},
        {L"D:(A;;GA;;;WD)", L"Everyone"},
        {L"O:WDD:(A;;FA;;;BA)", L"Everyone"},             // an owner may always change the list
        {L"D:NO_ACCESS_CONTROL", L"Everyone"},            // FAT and the like
        {L"D:(A;OICIIO;FA;;;BU)(A;;0x1200a9;;;BU)", nullptr},  // only for what is made inside
        {L"D:(D;;0x46;;;WD)(A;;0x1200af;;;WD)", nullptr},      // denied first
        {L"D:(A;;0x1200a9;;;WD)(A;;FA;;;S-1-5-21-1-2-3-1001)", nullptr},  // Wine's made-up list
        {L"not an access list", L"Everyone"},
    };
    for (const auto& c : cases) {
        const std::optional<std::wstring> group = BroadGroupThatMayWrite(c.sddl);
        if (c.group)
            EXPECT_EQ(group, std::optional<std::wstring>(c.group)) << testing::PrintToString(c.sddl);
        else
            EXPECT_FALSE(group) << testing::PrintToString(c.sddl) << " " << testing::PrintToString(*group);
    }
}

// A new profile folder gets its own protected list, which no broad group
// may write through; a user who is no administrator keeps writing there.
TEST(FolderSecurity, TheFolderIsMadeProtected) {
    const TempFolder parent;
    FakeFolderSecurity security;
    security.nonAdministratorSid = L"S-1-5-21-1-2-3-1001";
    ASSERT_EQ(CreateProfileFolder(parent.Path() + L"Configurations", security), 0);
    ASSERT_EQ(security.created.size(), 1u);
    const std::wstring& sddl = security.created[0].sddl;
    EXPECT_EQ(sddl.rfind(L"D:P", 0), 0u) << "not inherited from its parent";
    EXPECT_FALSE(BroadGroupThatMayWrite(sddl)) << testing::PrintToString(sddl);
    EXPECT_NE(sddl.find(L"(A;OICI;FA;;;S-1-5-21-1-2-3-1001)"), std::wstring::npos);
    EXPECT_EQ(ProtectedFolderAccessList(L"").find(L"S-1-5-21"), std::wstring::npos);

    // The system's own calls: the folder is made (Wine keeps no list), and
    // its list reads back as one the check understands.
    const std::wstring real = parent.Path() + L"Real";
    ASSERT_EQ(CreateProfileFolder(real), 0);
    EXPECT_TRUE(GetFileAttributesW(real.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    const auto list = SystemFolderSecurity().AccessListOf(real);
    ASSERT_TRUE(std::holds_alternative<std::wstring>(list)) << std::get<std::int32_t>(list);
    EXPECT_FALSE(BroadGroupThatMayWrite(std::get<std::wstring>(list))) << testing::PrintToString(std::get<std::wstring>(list));
    EXPECT_EQ(SystemFolderSecurity().AccessListOf(real + L"\\missing.ini"),
              (std::variant<std::wstring, std::int32_t>(std::int32_t{ERROR_FILE_NOT_FOUND})));
}

// The folder, each folder of the name, then the file: the first open one is
// named; what does not exist yet is passed over.
TEST(FolderSecurity, TheWayToAProfileIsCheckedFromTheFolderDown) {
    const TempFolder folder;
    CreateDirectoryW((folder.Path() + L"old").c_str(), nullptr);
    WriteFileBytes(folder.Path() + L"old\\a.ini", "[S]\r\n");
    const std::wstring top = folder.Path().substr(0, folder.Path().size() - 1);
    FakeFolderSecurity security;
    EXPECT_FALSE(FirstOpenPlace(security, folder.Path(), L"old\\a.ini"));

    security.lists[folder.Path() + L"old\\a.ini"] = L"D:(A;;FA;;;WD)";
    auto open = FirstOpenPlace(security, folder.Path(), L"old\\a.ini");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->path, folder.Path() + L"old\\a.ini");
    EXPECT_FALSE(open->folder);
    EXPECT_NE(OpenPlaceText(*open).find(L"/reset"), std::wstring::npos);

    security.lists[folder.Path() + L"old"] = L"D:(A;OICI;0x1301bf;;;AU)";
    security.lists[top] = L"D:(A;OICI;0x1301bf;;;BU)";
    open = FirstOpenPlace(security, folder.Path(), L"old\\a.ini");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->path, top);
    EXPECT_TRUE(open->folder);
    EXPECT_EQ(open->group, L"Users");
    const std::wstring text = OpenPlaceText(*open);
    for (const std::wstring& part : {top, std::wstring(L"Users"), L"icacls \"" + top + L"\" /inheritance:r"})
        EXPECT_NE(text.find(part), std::wstring::npos) << testing::PrintToString(text);

    // Rights that cannot be read are no proof: said with the system's code.
    FakeFolderSecurity unreadable;
    unreadable.lists[top] = L"";
    unreadable.unreadable = ERROR_ACCESS_DENIED;
    open = FirstOpenPlace(unreadable, folder.Path(), L"a.ini");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->error, ERROR_ACCESS_DENIED);
    EXPECT_NE(OpenPlaceText(*open).find(L"= 5)"), std::wstring::npos);
}
