// Saving the table to a profile from the window: real files in a temporary
// program folder, the table from the fake manager.
#include "ProfileWindowFixture.h"
#include "profiles/ApplyReport.h"
#include "profiles/ProfileNames.h"
#include "TestSeams.h"

using namespace varnicle;
using namespace varnicle::test;

namespace {

struct ProfileSaveTest : ProfileWindowFixture {
    void AddRows(int count) {
        for (int i = 0; i < count; ++i) api.services.push_back(MakeService(L"Svc" + std::to_wstring(i)));
    }
};

FakeService Service(const std::wstring& name, const std::wstring& description, DWORD type, DWORD startType) {
    FakeService service = MakeService(name, type);
    service.displayName = description;
    service.startType = startType;
    return service;
}

}  // namespace

TEST_F(ProfileSaveTest, WritesTheWorkedExampleByteForByte) {
    api.services = {Service(L"AlphaSvc", L"Alpha example service", SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START),
                    Service(L"BetaDrv", L"Beta example driver", SERVICE_KERNEL_DRIVER, SERVICE_DISABLED)};
    Open();
    view.Combo1().SetListIndex(0);
    view.Combo2().SetListIndex(0);
    SaveAs(L"");

    const std::string expected = ToProfileBytes(
        L"[Ruxel Profile Data 0.1.4]\r\n日期=05-17-2010\r\n时间=09:30:00\r\n数量=2\r\n属性=全部服务 - 全部状态\r\n"
        L"[AlphaSvc]\r\n描述=Alpha example service\r\n启动状态=自动  \r\n"
        L"[BetaDrv]\r\n描述=Beta example driver\r\n启动状态=禁用  \r\n");
    EXPECT_EQ(ReadFileBytes(ProfilePath(L"CurrentConfiguration.ini")), expected);
    // The list is refreshed, the name kept, the open button usable; no box.
    EXPECT_EQ(view.Combo4().ListCount(), 1);
    EXPECT_EQ(view.Combo4().Text(), L"CurrentConfiguration.ini");
    EXPECT_TRUE(view.Command3(1).Enabled());
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_FALSE(view.Frame4().Visible());
    EXPECT_TRUE(form.Table().Frame1.Enabled());
    EXPECT_TRUE(view.Frame2().Enabled());
}

TEST_F(ProfileSaveTest, NamesTheFileAsTheNameBoxSays) {
    AddRows(1);
    Open();
    Reload();
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"", L"CurrentConfiguration.ini"}, {L"abc", L"abc.ini"}, {L"ABC.INI", L"ABC.INI"},
        {L"x.ini.bak", L"x.ini.bak.ini"}};
    for (auto [typed, file] : cases) {
        SCOPED_TRACE(testing::PrintToString(typed));
        prompter.answers = {PromptAnswer::Yes};  // abc.ini and ABC.INI are one file
        SaveAs(typed);
        EXPECT_TRUE(FileExists(ProfilePath(file)));
        EXPECT_EQ(view.Combo4().Text(), file);
    }
    EXPECT_FALSE(FileExists(ProfilePath(L"x.ini.bak")));
}

TEST_F(ProfileSaveTest, OverwriteAsksWithNoAsDefault) {
    AddRows(2);
    Open();
    Reload();
    WriteFileBytes(ProfilePath(L"a.ini"), "keep");
    prompter.answers = {PromptAnswer::No};
    SaveAs(L"A.INI");
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0], (Prompt{L"文件 'A.INI' 已经存在\r\n你确定要覆盖当前文件?", L"提示1.5",
                                         PromptIcon::Question, PromptButtons::YesNo, 2}));
    EXPECT_EQ(ReadFileBytes(ProfilePath(L"a.ini")), "keep");
    EXPECT_EQ(view.Combo4().ListCount(), 1);  // refreshed all the same
    EXPECT_EQ(view.Combo4().Text(), L"A.INI");

    prompter.answers = {PromptAnswer::Yes};
    SaveAs(L"a.ini");
    EXPECT_NE(ProfileText(L"a.ini").find(L"[Svc1]"), std::wstring::npos);
}

TEST_F(ProfileSaveTest, EmptyTableWritesTheHeaderOnly) {
    Open();
    Reload();
    bool panelShown = false;
    TextWatch watch(view.Label5(0).Handle(), [&](const std::wstring&) { panelShown = true; });
    SaveAs(L"empty");
    const std::wstring text = ProfileText(L"empty.ini");
    EXPECT_NE(text.find(L"数量=0\r\n属性=全部服务 - 全部状态\r\n"), std::wstring::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), L'['), 1);
    EXPECT_FALSE(panelShown);
    EXPECT_FALSE(view.Frame4().Visible());
}

TEST_F(ProfileSaveTest, BarGrowsOneStepPerRow) {
    const std::pair<int, std::vector<int>> cases[] = {
        {1, {0}},
        {7, {514, 1028, 1542, 2056, 2570, 3084, 3598}},
        {12, {300, 600, 900, 1200, 1500, 1800, 2100, 2400, 2700, 3000, 3300, 3600}},
    };
    Open();
    for (const auto& [rows, widths] : cases) {
        SCOPED_TRACE(rows);
        api.services.clear();
        AddRows(rows);
        Reload();
        std::vector<int> seen;
        std::vector<std::wstring> steps;
        TextWatch watch(view.Label5(0).Handle(), [&](const std::wstring& text) {
            seen.push_back(view.Shape1(1).Width());
            steps.push_back(text);
            EXPECT_TRUE(view.Frame4().Visible());
            EXPECT_FALSE(form.Table().Frame1.Enabled());
            EXPECT_FALSE(view.Frame2().Enabled());
        });
        prompter.answers = {PromptAnswer::Yes};
        SaveAs(L"bar.ini");
        EXPECT_EQ(seen, widths);
        ASSERT_EQ(steps.size(), static_cast<size_t>(rows));
        EXPECT_EQ(steps.back(), L"保存当前服务设置 " + std::to_wstring(rows) + L" / " + std::to_wstring(rows));
    }
}

TEST_F(ProfileSaveTest, CancelLeavesTheOldProfileAsItWasAndNoPartOfTheNewOne) {
    AddRows(6);
    Open();
    Reload();
    // Cancel pressed while row 2 is taken: the press waits in the queue that
    // the loop serves once per row.
    TextWatch watch(view.Label5(0).Handle(), [&](const std::wstring& text) {
        if (text == L"保存当前服务设置 3 / 6") PostMessageW(view.Command5().Handle(), BM_CLICK, 0, 0);
    });
    SaveAs(L"new.ini");
    EXPECT_FALSE(FileExists(ProfilePath(L"new.ini")));
    EXPECT_TRUE(Form1TestSeam::Run(form).CancelRequested());
    EXPECT_FALSE(view.Frame4().Visible());

    WriteFileBytes(ProfilePath(L"old.ini"), "[Ruxel Profile Data 0.1.4]\r\n数量=99\r\n");
    const std::string before = ReadFileBytes(ProfilePath(L"old.ini"));
    prompter.answers = {PromptAnswer::Yes};
    SaveAs(L"old.ini");
    EXPECT_EQ(ReadFileBytes(ProfilePath(L"old.ini")), before);
    // Only the profile: no temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ProfilePath(L"")), {}), 1);
    EXPECT_EQ(prompter.shown.size(), 1u) << "the overwrite question only: a cancel shows no box";
}

TEST_F(ProfileSaveTest, AnySpellingOfAnExistingProfileIsAskedAbout) {
    AddRows(1);
    Open();
    Reload();
    WriteFileBytes(ProfilePath(L"x.ini"), "keep");
    for (const wchar_t* spelling : {L"X.INI", L"x", L"sub\\..\\x.ini", L".\\x.ini", L"..\\Configurations\\x.ini"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(spelling)));
        prompter.shown.clear();
        prompter.answers = {PromptAnswer::No};
        SaveAs(spelling);
        ASSERT_EQ(prompter.shown.size(), 1u);
        // Another case is asked about; a spelling through "." or ".." is
        // no name of the folder's at all.
        const bool asked = std::wstring(spelling) == L"X.INI" || std::wstring(spelling) == L"x";
        EXPECT_EQ(prompter.shown[0].buttons, asked ? PromptButtons::YesNo : PromptButtons::Ok);
        if (!asked) {
            EXPECT_EQ(prompter.shown[0].text, L"无效的配置文件名: " + SaveNameFor(spelling));
        }
        EXPECT_EQ(ReadFileBytes(ProfilePath(L"x.ini")), "keep");
    }
}

// What is saved is the table as it stood at the press: a reload while the
// loop yields (a state poll ending) changes nothing in the file.
TEST_F(ProfileSaveTest, AReloadDuringTheSaveChangesNothingSaved) {
    AddRows(6);
    Open();
    Reload();
    for (int press = 0; press < 2; ++press) {  // by name, descending
        SendMessageW(form.Table().Label1[1].Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 5));
        SendMessageW(form.Table().Label1[1].Handle(), WM_RBUTTONUP, 0, MAKELPARAM(10, 5));
    }
    ASSERT_EQ(form.Table().List1[1].List(0), L"Svc5");
    TextWatch watch(view.Label5(0).Handle(), [&](const std::wstring& text) {
        if (text == L"保存当前服务设置 3 / 6") form.GetServiceList(-1);
    });
    SaveAs(L"sorted.ini");
    const std::wstring text = ProfileText(L"sorted.ini");
    std::vector<std::wstring> sections;
    for (size_t at = text.find(L"\r\n[Svc"); at != std::wstring::npos; at = text.find(L"\r\n[Svc", at + 1))
        sections.push_back(text.substr(at + 3, 4));
    EXPECT_EQ(sections, (std::vector<std::wstring>{L"Svc5", L"Svc4", L"Svc3", L"Svc2", L"Svc1", L"Svc0"}));
}

// A save reads the machine first: services made and start types changed
// since the table was read are saved as they stand, and the table shows them.
TEST_F(ProfileSaveTest, SavesTheServicesAsTheyAreNowNotAsTheTableWasRead) {
    AddRows(2);
    Open();
    Reload();
    api.services.push_back(MakeService(L"MadeSince"));
    api.Find(L"Svc0")->startType = SERVICE_DISABLED;
    SaveAs(L"now");
    const std::wstring text = ProfileText(L"now.ini");
    EXPECT_NE(text.find(L"数量=3\r\n"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"[MadeSince]"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"[Svc0]\r\n描述=显示 Svc0\r\n启动状态=禁用"), std::wstring::npos) << text;
    EXPECT_EQ(form.Table().RowCount(), 3);
}

// Services deleted while the save reads them have no start type left to
// save: they are left out (not saved as unknown, which a later apply would
// report as errors), counted out of the header, and named once it is written.
TEST_F(ProfileSaveTest, ServicesDeletedWhileTheSaveReadsAreLeftOutAndNamed) {
    AddRows(4);
    Open();
    Reload();
    // Listed by the save's enumeration, gone when their configuration is asked for.
    api.beforeOpenService = [&](const std::wstring& name, DWORD) {
        if (name == L"Svc1" || name == L"Svc3") api.Remove(name);
    };
    SaveAs(L"deleted");
    api.beforeOpenService = nullptr;
    const std::wstring text = ProfileText(L"deleted.ini");
    EXPECT_NE(text.find(L"数量=2\r\n"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"[Svc0]\r\n描述=显示 Svc0\r\n启动状态=手动  \r\n[Svc2]\r\n"), std::wstring::npos) << text;
    EXPECT_EQ(text.find(L"[Svc1]"), std::wstring::npos) << text;
    EXPECT_EQ(text.find(L"[Svc3]"), std::wstring::npos) << text;
    EXPECT_EQ(text.find(L"未知"), std::wstring::npos) << text;
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0], (Prompt{L"配置文件已保存: " + ProfilePath(L"deleted.ini") +
                                             L"\r\n读取时服务已删除, 未保存: 2\r\n    \"Svc1\"\r\n    \"Svc3\"",
                                         L"提示1.5", PromptIcon::Information}));
    EXPECT_TRUE(form.Table().Frame1.Enabled());
}

// Names code page 936 cannot hold: the profile is written whole in UTF-8
// (each name its own section), and the save says why; a name with a blank
// at its end, which no section holds, is left out and named.
TEST_F(ProfileSaveTest, NamesCodePage936CannotHoldMakeAUtf8ProfileAndBlanksAreNamed) {
    api.services = {MakeService(L"atk한"), MakeService(L"atk글"), MakeService(L"Spooler "), MakeService(L"Spooler")};
    api.services[0].startType = SERVICE_DISABLED;
    Open();
    Reload();
    SaveAs(L"hangul");
    const std::string bytes = ReadFileBytes(ProfilePath(L"hangul.ini"));
    ASSERT_TRUE(bytes.starts_with("\xEF\xBB\xBF"));
    const std::wstring text = ProfileTextOf(std::string_view(bytes).substr(3), ProfileCharset::Utf8);
    EXPECT_NE(text.find(L"数量=3\r\n"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"[atk한]\r\n描述=显示 atk한\r\n启动状态=禁用  \r\n"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"[atk글]\r\n描述=显示 atk글\r\n启动状态=手动  \r\n"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"[Spooler]\r\n"), std::wstring::npos) << text;
    EXPECT_EQ(text.find(L"[Spooler ]"), std::wstring::npos) << text;
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, L"配置文件已保存: " + ProfilePath(L"hangul.ini") +
                                          L"\r\n已保存为 UTF-8 (带字节顺序标记), 因为代码页 936 (GBK) 无法准确保存 "
                                          L"\"atk한\"\r\n" + kNamesNotHeldHeading + L"1\r\n    \"Spooler \"");
}

TEST_F(ProfileSaveTest, ATableTheEnumerationCouldNotFinishIsNotSaved) {
    AddRows(3);
    Open();
    Reload();
    WriteFileBytes(ProfilePath(L"kept.ini"), "kept");
    api.enumDataError = ERROR_ACCESS_DENIED;
    prompter.answers = {PromptAnswer::Ok};
    Reload();  // the enumeration says why in its own box
    ASSERT_EQ(prompter.shown.size(), 1u);
    SaveAs(L"kept.ini");
    EXPECT_EQ(prompter.shown.size(), 1u) << "not even the overwrite question";
    EXPECT_EQ(ReadFileBytes(ProfilePath(L"kept.ini")), "kept");
}

TEST_F(ProfileSaveTest, FilteredTableSavesOnlyItsRows) {
    api.services = {MakeService(L"Win32Svc"), MakeService(L"KernelDrv", SERVICE_KERNEL_DRIVER),
                    MakeService(L"FsDrv", SERVICE_FILE_SYSTEM_DRIVER)};
    Open();
    view.Combo1().SetListIndex(1);  // all drivers
    SaveAs(L"drivers");
    const std::wstring text = ProfileText(L"drivers.ini");
    EXPECT_NE(text.find(L"数量=2\r\n属性=全部服务驱动 - 全部状态\r\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"[KernelDrv]"), std::wstring::npos);
    EXPECT_NE(text.find(L"[FsDrv]"), std::wstring::npos);
    EXPECT_EQ(text.find(L"[Win32Svc]"), std::wstring::npos);
}

TEST_F(ProfileSaveTest, WriteFailuresAreReported) {
    AddRows(2);
    Open();
    Reload();

    // A profile that may not be replaced: the access box, nothing written.
    WriteFileBytes(ProfilePath(L"locked.ini"), "old");
    SetFileAttributesW(ProfilePath(L"locked.ini").c_str(), FILE_ATTRIBUTE_READONLY);
    prompter.answers = {PromptAnswer::Yes};
    SaveAs(L"locked.ini");
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1], (Prompt{UnwritableFileLine(ProfilePath(L"locked.ini"), ERROR_ACCESS_DENIED),
                                         L"当前写入 提示", PromptIcon::Exclamation}));
    EXPECT_EQ(ReadFileBytes(ProfilePath(L"locked.ini")), "old");
    SetFileAttributesW(ProfilePath(L"locked.ini").c_str(), FILE_ATTRIBUTE_NORMAL);

    // The folder gone: the write error box, then the folder question of the
    // list refresh; the window is usable again.
    prompter.shown.clear();
    std::filesystem::remove_all(std::filesystem::path(ProfilePath(L"")));
    prompter.answers = {PromptAnswer::Ok, PromptAnswer::No};
    SaveAs(L"new.ini");
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].title, L"当前写入配置 错误");
    EXPECT_EQ(prompter.shown[0].text, UnwritableFileLine(ProfilePath(L"new.ini"), ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(prompter.shown[1].text.substr(0, 7), L"不能配置文件夹");
    EXPECT_FALSE(FileExists(ProfilePath(L"new.ini")));
    EXPECT_FALSE(view.Frame4().Visible());
    EXPECT_TRUE(form.Table().Frame1.Enabled());
    EXPECT_TRUE(view.Frame2().Enabled());
    EXPECT_FALSE(view.Command3(1).Enabled());
    EXPECT_EQ(view.Combo4().Text(), L"CurrentConfiguration.ini");
}

TEST_F(ProfileSaveTest, ClosingTheWindowDuringASaveCancelsItFirst) {
    AddRows(5);
    Open();
    Reload();
    TextWatch watch(view.Label5(0).Handle(), [&](const std::wstring& text) {
        if (text == L"保存当前服务设置 2 / 5") PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
    });
    SaveAs(L"closing.ini");
    EXPECT_NE(form.Handle(), nullptr);  // still there while the run ends
    EXPECT_FALSE(FileExists(ProfilePath(L"closing.ini"))) << "a save stopped half-way writes nothing";
    ui::Form::DoEvents();
    EXPECT_EQ(form.Handle(), nullptr);
}

