// A folder that refuses this user's writes is told from a file that does
// (read-only, held by another program): only the folder's own refusal of a
// new file counts, and asking leaves nothing behind. (The refusing folder
// itself, a read-only mount, is in tests/e2e/console_cli.sh.)
#include "profiles/FolderRights.h"
#include "profiles/WholeFile.h"
#include "support/TempFolder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace varnicle;
using namespace varnicle::test;

TEST(FolderRights, AFileThatRefusesIsNotTheFolder) {
    const TempFolder folder;
    const std::wstring path = folder.Path() + L"a.ini";
    WriteFileBytes(path, "old");
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::int32_t refused = WriteWholeFile(path, "new");
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(refused, ERROR_ACCESS_DENIED);
    EXPECT_FALSE(FolderRefusesWriting(folder.Path(), refused));
    EXPECT_FALSE(FolderRefusesWriting(folder.Path(), ERROR_SHARING_VIOLATION)) << "not a question of rights";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator()),
              1) << "the question leaves nothing behind";
}

TEST(FolderRights, TheTextNamesTheFolderTheReasonAndWhatToDo) {
    const std::wstring text = UnwritableFolderText(L"C:\\Program Files\\Varnicle\\Configurations\\");
    EXPECT_EQ(text.rfind(L"不能写入配置文件夹:\r\nC:\\Program Files\\Varnicle\\Configurations\r\n", 0), 0u)
        << testing::PrintToString(text);
    EXPECT_NE(text.find(L"当前用户没有在这个文件夹中写入文件的权限"), std::wstring::npos);
    EXPECT_NE(text.find(L"以管理员身份运行"), std::wstring::npos);
    EXPECT_NE(text.find(L"复制到当前用户可以写入的文件夹"), std::wstring::npos);
}
