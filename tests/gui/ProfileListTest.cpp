// The profile list of Combo4, the missing-folder question and the open
// button's summary tooltip, over real files.
#include "ProfileWindowFixture.h"
#include "profiles/ProfileFolder.h"
#include "profiles/ProfileNames.h"

using namespace varnicle;
using namespace varnicle::test;

namespace {

// Tests put their files in place first and then call Open, since the list is filled from the
// folder as it stands at that moment.
struct ProfileListTest : ProfileWindowFixture {
    std::vector<std::wstring> ListedNames() const {
        std::vector<std::wstring> names;
        for (int i = 0; i < view.Combo4().ListCount(); ++i) names.push_back(view.Combo4().List(i));
        // Sorting frees the tests from the order in the combo box. The comparison is by character
        // code, so capitals come first: B.INI stands before a.ini.
        std::sort(names.begin(), names.end());
        return names;
    }
    // The mouse move is sent to the button numbered overButton, but the tip is always read from
    // button 1, the open button. The move is handled before SendMessageW returns, so the tip read
    // is the one for nameBox.
    std::wstring OpenButtonTip(const std::wstring& nameBox, int overButton = 1) {
        view.Combo4().SetText(nameBox);
        SendMessageW(view.Command3(static_cast<size_t>(overButton)).Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        return view.Command3(1).ToolTipText();
    }
};

}  // namespace

TEST_F(ProfileListTest, ListsTheIniFilesOnly) {
    // Two names qualify, as the extension is compared without regard to case. c.ini.txt only
    // contains .ini and d.in falls short of it.
    for (const wchar_t* name : {L"a.ini", L"B.INI", L"c.ini.txt", L"d.in"}) WriteFileBytes(ProfilePath(name), "");
    // A folder with a fitting name must be left out, since it is no profile to open.
    CreateDirectoryW(ProfilePath(L"e.ini").c_str(), nullptr);
    Open();
    EXPECT_EQ(ListedNames(), (std::vector<std::wstring>{L"B.INI", L"a.ini"}));
    EXPECT_TRUE(view.Command3(1).Enabled());
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(ProfileListTest, MissingFolderIsOfferedBeforeTheWindowShows) {
    // An empty name gives the profile folder itself. RemoveDirectoryW deletes empty folders only,
    // so no file may be written there before this.
    RemoveDirectoryW(ProfilePath(L"").c_str());
    bool visibleWhenAsked = true;
    prompter.answers = {PromptAnswer::No};
    form.Create();
    // The capture copies the original Load handler before the assignment replaces it, so the
    // wrapper can run it and then look at the window. It must be set before Show, where loading
    // takes place. The flag starts as true, so the check below fails if the wrapper never runs.
    form.Load = [this, &visibleWhenAsked, load = form.Load] {
        load();
        visibleWhenAsked = IsWindowVisible(form.Handle()) != FALSE;
    };
    form.Show();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0],
              (Prompt{L"不能配置文件夹\r\n重新建立？\r\n\r\n如果你不能选择配置文件夹 \r\n 文件夹不能储存检索文件", L"提示1.5",
                      PromptIcon::Exclamation, PromptButtons::YesNo}));
    EXPECT_FALSE(visibleWhenAsked);
    EXPECT_FALSE(FileExists(ProfilePath(L"")));
    EXPECT_FALSE(view.Command3(1).Enabled());

    // Yes creates it; the list stays empty.
    prompter.answers = {PromptAnswer::Yes};
    // The list is filled again directly, which repeats the question. The boxes were not cleared,
    // so the count of 2 is the refused question plus this one.
    form.FillProfileList(form.ProfileFolder(), L".ini");
    EXPECT_TRUE(FileExists(ProfilePath(L"")));
    EXPECT_EQ(view.Combo4().ListCount(), 0);
    EXPECT_EQ(prompter.shown.size(), 2u);
}

TEST_F(ProfileListTest, OpenWithNoProfileDisablesTheButton) {
    WriteFileBytes(ProfilePath(L"only.ini"), "");
    Open();
    ASSERT_TRUE(view.Command3(1).Enabled());
    // The file vanishes behind the window's back, so the button is still enabled when it is
    // clicked. The click has to notice the empty folder by itself, disable the button and put the
    // default name in place of the typed one.
    DeleteFileW(ProfilePath(L"only.ini").c_str());
    view.Combo4().SetText(L"typed.ini");
    SendMessageW(view.Command3(1).Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(view.Command3(1).Enabled());
    EXPECT_EQ(view.Combo4().Text(), L"CurrentConfiguration.ini");
    EXPECT_TRUE(prompter.shown.empty());  // nothing applied, no report
    // The service table stays empty too: the click ended before any service was read.
    EXPECT_EQ(form.Table().List1[1].ListCount(), 0);
}

TEST_F(ProfileListTest, OpenButtonTipSummarisesTheHeader) {
    WriteFileBytes(ProfilePath(L"full.ini"),
                   ToProfileBytes(L"[Ruxel Profile Data 0.1.4]\r\n日期=05-17-2010\r\n时间=09:30:00\r\n数量=2\r\n"
                                  L"属性=全部服务 - 全部状态\r\n"));
    // A file without the profile's section still exists, so its tip shows N/A for three values and
    // leaves the 属性 line out, where a missing file gives the notice.
    WriteFileBytes(ProfilePath(L"bare.ini"), "[Other]\r\nk=v\r\n");
    Open();
    const std::wstring notice = L"\r\nNo Info To Display Or File Does Not Exist\r\n";
    // FULL.INI finds full.ini, as file names ignore case. The two patterns would match full.ini in
    // a wildcard search, so they show that the name is taken literally.
    const std::pair<const wchar_t*, std::wstring> cases[] = {
        {L"full.ini", L"\r\n日期: 05-17-2010\r\n时间: 09:30:00\r\n数量: 2\r\n属性: 全部服务 - 全部状态\r\n"},
        {L"FULL.INI", L"\r\n日期: 05-17-2010\r\n时间: 09:30:00\r\n数量: 2\r\n属性: 全部服务 - 全部状态\r\n"},
        {L"bare.ini", L"\r\n日期: N/A\r\n时间: N/A\r\n数量: N/A\r\n"},
        {L"none.ini", notice},
        {L"*.ini", notice},
        {L"ful?.ini", notice},
        {L"", notice},
    };
    // Each ends saying where the preview is.
    const std::wstring preview = L"单击右键: 预览更改 (不应用), 导出为 Ansible playbook\r\n";
    for (const auto& [name, tip] : cases)
        EXPECT_EQ(OpenButtonTip(name), tip + preview) << testing::PrintToString(name);
    // Over the save button the open button's tip tells nothing.
    EXPECT_EQ(OpenButtonTip(L"full.ini", 0), notice + preview);
    // The save button gets no tip of its own from the move over it.
    EXPECT_TRUE(view.Command3(0).ToolTipText().empty());
}

TEST_F(ProfileListTest, FolderThatIsAFileGivesTheFolderBoxWithItsNumber) {
    const std::wstring folder = ProfilePath(L"");
    RemoveDirectoryW(folder.c_str());
    // The path ends in a separator, which is cut off so that a file can take the folder's name.
    WriteFileBytes(folder.substr(0, folder.size() - 1), "not a folder");
    // These answers are more than the run uses. Should the offer to create the folder come up, it
    // would be answered and the count of 1 below would fail.
    prompter.answers = {PromptAnswer::Yes, PromptAnswer::Ok};
    Open();
    ASSERT_FALSE(prompter.shown.empty());
    const Prompt& box = prompter.shown.back();
    EXPECT_EQ(box.text.rfind(L"文件路径发生错误\r\n", 0), 0u) << testing::PrintToString(box.text);
    // The text after the last " = " is the error number; ERROR_DIRECTORY is 267, so the box must
    // end in " = 267".
    EXPECT_EQ(box.text.substr(box.text.rfind(L" = ")), L" = " + std::to_wstring(ERROR_DIRECTORY));
    EXPECT_EQ(prompter.shown.size(), 1u) << "nothing to create: the name is taken by a file";
    EXPECT_FALSE(view.Command3(1).Enabled());
}

// A name typed in the name box that leaves the profile folder or names a
// device: every profile button says so in a box and does nothing else.
TEST_F(ProfileListTest, TheNameBoxKeepsToTheProfileFolder) {
    // The profile would disable this service, so an apply that got through would show in the count
    // of ChangeServiceConfig calls at the end.
    api.services = {MakeService(L"One")};
    const std::string off = ToProfileBytes(L"[Ruxel Profile Data 0.1.4]\r\n[One]\r\n描述=显示 One\r\n启动状态=禁用  \r\n");
    // The file beside the profile folder really exists and is a valid profile. A refusal therefore
    // comes from the name, not from a file that could not be found.
    const std::wstring beside = environment.folder.Path() + L"escape.ini";
    WriteFileBytes(beside, off);
    WriteFileBytes(ProfilePath(L"listed.ini"), off);
    Open();
    Reload();
    // 300 characters are more than the 255 a single file name may have on Windows.
    const std::wstring longName(300, L'n');
    // Save must stay first: the loop treats action 0 as the save when it works out which name the
    // box shows.
    const std::function<void()> actions[] = {
        [&] { Click(view.Command3(Form1::kSave)); },
        [&] { Click(view.Command3(Form1::kOpen)); },
        [&] { SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(view.PreviewItem().Id(), 0), 0); },
        [&] { SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(view.ExportItem().Id(), 0), 0); },
    };
    // Four names meet four actions, 16 runs in all: a way up by .., a full path, a device name and
    // a name that is too long. Boxes are cleared before each, so each run must show exactly one.
    for (const std::wstring& typed : {std::wstring(L"..\\escape.ini"), beside, std::wstring(L"CON"), longName}) {
        for (size_t action = 0; action < std::size(actions); ++action) {
            SCOPED_TRACE(testing::PrintToString(typed.substr(0, 30)) + " action " + std::to_string(action));
            prompter.shown.clear();
            view.Combo4().SetText(typed);
            actions[action]();
            ui::Form::DoEvents();
            // A save names the file it would have written: ".ini" added as usual.
            const std::wstring named = action == 0 ? SaveNameFor(typed) : typed;
            ASSERT_EQ(prompter.shown.size(), 1u);
            EXPECT_EQ(prompter.shown[0].text, L"无效的配置文件名: " + named);
            EXPECT_EQ(form.Report(), nullptr) << "no report";
        }
        // Pointing at the button is held to the same rule: even for the file that exists outside
        // the folder, the tip gives the notice and none of its header.
        EXPECT_EQ(OpenButtonTip(typed).rfind(L"\r\nNo Info To Display Or File Does Not Exist\r\n", 0), 0u);
    }
    // These checks come after all the runs, so they cover each action together: no service
    // changed, the outside profile kept byte for byte, no playbook or doubled .ini beside it, and
    // nothing new in the profile folder's list.
    EXPECT_EQ(api.CallCount("ChangeServiceConfig"), 0);
    EXPECT_EQ(ReadFileBytes(beside), off);
    EXPECT_FALSE(FileExists(environment.folder.Path() + L"escape.yml"));
    EXPECT_FALSE(FileExists(environment.folder.Path() + L"escape.ini.ini"));
    EXPECT_EQ(ListProfileFiles(ProfilePath(L""), L"").names, std::vector<std::wstring>{L"listed.ini"});
}
