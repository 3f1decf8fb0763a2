// Exporting a profile as an Ansible playbook, from the open button's menu and
// from the command line: what is written where, what is asked and said, the
// exit codes. (What the playbook says is judged by Ansible in
// tests/e2e/ansible_export.sh.)
#include "MenuWatch.h"
#include "ProfileWindowFixture.h"

using namespace varnicle;
using namespace varnicle::test;

namespace {

// The tests lean on this content. The playbook must turn the month-first 05-17-2010 into
// 2010-05-17, 自动 into start_mode auto and 禁用 into start_mode disabled, and keep AlphaSvc before
// BetaDrv. One test also compares the whole text with the file afterwards.
const std::wstring kExample =
    L"[Ruxel Profile Data 0.1.4]\r\n日期=05-17-2010\r\n时间=09:30:00\r\n数量=2\r\n属性=全部服务 - 全部状态\r\n"
    L"[AlphaSvc]\r\n描述=Alpha example service\r\n启动状态=自动  \r\n[BetaDrv]\r\n描述=Beta example driver\r\n"
    L"启动状态=禁用  \r\n";

// The constructor writes example.ini before any window exists, so each test starts with a readable
// profile. Opening the window is left to the test, because the command line tests run a program of
// their own instead.
struct ProfileExportTest : ProfileWindowFixture {
    ProfileExportTest() { WriteFileBytes(ProfilePath(L"example.ini"), ToProfileBytes(kExample)); }

    // The open button's menu item, as a user picks it, for the typed name.
    void ExportFromMenu(const std::wstring& typed) {
        view.Combo4().SetText(typed);
        // The command is sent with the item's id, so no menu has to be open. SendMessageW returns
        // once the handler is done, and DoEvents then serves what was posted meanwhile, before the
        // test looks at boxes or files.
        SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(view.ExportItem().Id(), 0), 0);
        ui::Form::DoEvents();
    }
    std::string Playbook(const std::wstring& name) const { return ReadFileBytes(ProfilePath(name)); }
};

// A program run from the command line in a window of its own.
int RunProgram(NTServiceControl& services, Prompter& prompter, TempProgramEnvironment& environment,
               const std::wstring& commandLine, bool* everVisible = nullptr) {
    Form1 program{services, prompter};
    program.SetEnvironment(environment);
    environment.commandLine = commandLine;
    program.Create();
    program.Show();
    // Visibility is sampled once, after Show and before the waiting messages are served. The
    // handle is tested first because the run may already have closed its window.
    if (everVisible) *everVisible = program.Handle() && IsWindowVisible(program.Handle());
    ui::Form::DoEvents();
    // A null handle after DoEvents means that the window is gone and the exit code is final.
    // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
    EXPECT_EQ(program.Handle(), nullptr) << "the run ended";
    return program.ExitCode();
}

}  // namespace

TEST_F(ProfileExportTest, TheOpenButtonsMenuOffersTheExport) {
    Open();
    MenuWatch watch;
    const HWND open = view.Command3(Form1::kOpen).Handle();
    // A right click is a press and a release, both at (5, 5) inside the button. The release is
    // what brings a context menu up, and MenuWatch keeps the entries it sees.
    SendMessageW(open, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    SendMessageW(open, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    ui::Form::DoEvents();
    ASSERT_EQ(watch.entries.size(), 1u);
    // The parentheses around the vector keep the macro from splitting its arguments at the comma
    // inside the braces. The & marks each entry's access key, P and E.
    EXPECT_EQ(watch.entries[0], (std::vector<std::wstring>{L"预览更改 (不应用)(&P)", L"导出为 Ansible playbook(&E)"}));
}

TEST_F(ProfileExportTest, MenuWritesThePlaybookBesideTheProfileAndSaysWhere) {
    Open();
    ExportFromMenu(L"example.ini");
    const std::string playbook = Playbook(L"example.yml");
    // UTF-8, from this profile on this machine at this time, in the profile's order.
    EXPECT_EQ(playbook.rfind("# ", 0), 0u);
    // The name and start_mode are matched as one piece, line break and indentation included, so a
    // start mode under the wrong service fails. The last part is the UTF-8 bytes of two Chinese
    // characters, which another encoding would not give.
    for (const char* part : {"\"example.ini\"", "2010-05-17 09:30:00", "\"TESTPC\"",
                             "name: \"AlphaSvc\"\n        start_mode: auto\n",
                             "name: \"BetaDrv\"\n        start_mode: disabled\n", "\xE9\x85\x8D\xE7\xBD\xAE" /* 配置 */})
        EXPECT_NE(playbook.find(part), std::string::npos) << part;
    // The loop above has looked for both names already, so this line compares their order only: a
    // missing BetaDrv would give npos and pass here.
    EXPECT_LT(playbook.find("name: \"AlphaSvc\"\n"), playbook.find("name: \"BetaDrv\"\n"));
    // The top names the task that lowers a start, which each host judges.
    EXPECT_LT(playbook.find("#   \"BetaDrv\": disabled\n"), playbook.find("\n---\n"));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0], (Prompt{L"已导出: " + ProfilePath(L"example.yml"), L"导出为 Ansible playbook",
                                         PromptIcon::Information, PromptButtons::Ok}));
    EXPECT_EQ(ProfileText(L"example.ini"), kExample) << "the profile is only read";
    // Exporting must not configure services; the fake API counts each such call.
    EXPECT_EQ(api.CallCount("ChangeServiceConfig"), 0);
}

TEST_F(ProfileExportTest, AnExistingPlaybookIsReplacedOnlyOnYes) {
    WriteFileBytes(ProfilePath(L"example.yml"), "old");
    Open();
    // The closing 2 is the default button. With Yes and No that is No, so a hasty Enter keeps the
    // old file.
    const Prompt question{L"文件 'example.yml' 已经存在\r\n你确定要覆盖当前文件?", L"提示1.5", PromptIcon::Question,
                          PromptButtons::YesNo, 2};
    prompter.answers = {PromptAnswer::No};
    ExportFromMenu(L"example.ini");
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0], question);
    EXPECT_EQ(Playbook(L"example.yml"), "old");

    prompter.shown.clear();
    // Two answers are needed: Yes for the question, then Ok for the box that follows the export.
    // The list of shown boxes was cleared first, so the count of 2 covers this export alone.
    prompter.answers = {PromptAnswer::Yes, PromptAnswer::Ok};
    ExportFromMenu(L"example.ini");
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0], question);
    EXPECT_NE(Playbook(L"example.yml").find("AlphaSvc"), std::string::npos);
}

TEST_F(ProfileExportTest, AProfileThatCannotBeReadIsSaidAndNothingIsWritten) {
    // A folder whose name ends in .ini exists but cannot be opened as a file, which gives access
    // denied instead of not found.
    CreateDirectoryW(ProfilePath(L"folder.ini").c_str(), nullptr);
    Open();
    struct Case {
        const wchar_t* typed;
        const wchar_t* description;  // the system's text of the code
        int code;
    };
    // The box carries the system's text and the number of the code: missing.ini ends its bracket
    // with "找不到文件。 = 2", folder.ini with "访问被拒绝。 = 5".
    for (const Case c : {Case{L"missing.ini", L"找不到文件。", ERROR_FILE_NOT_FOUND},
                         Case{L"folder.ini", L"访问被拒绝。", ERROR_ACCESS_DENIED}}) {
        SCOPED_TRACE(testing::PrintToString(c.typed));
        prompter.shown.clear();
        ExportFromMenu(c.typed);
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0],
                  (Prompt{L"无法读取配置文件: " + ProfilePath(c.typed) + L" (" + c.description + L" = " +
                              std::to_wstring(c.code) + L")\r\n\r\n没有导出任何内容。",
                          L"导出为 Ansible playbook", PromptIcon::Exclamation, PromptButtons::Ok}));
    }
    EXPECT_FALSE(FileExists(ProfilePath(L"missing.yml")));
    EXPECT_FALSE(FileExists(ProfilePath(L"folder.yml")));
}

TEST_F(ProfileExportTest, APlaybookThatCannotBeWrittenIsReported) {
    // A folder in the playbook's place: no file to ask about, and no way to write one.
    CreateDirectoryW(ProfilePath(L"example.yml").c_str(), nullptr);
    Open();
    ExportFromMenu(L"example.ini");
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].icon, PromptIcon::Exclamation);
    // Either title is accepted; the icon above and the start of the text below are what the test
    // holds fixed.
    EXPECT_TRUE(prompter.shown[0].title == L"当前写入 提示" || prompter.shown[0].title == L"当前写入配置 错误")
        << testing::PrintToString(prompter.shown[0].title);
    // The box names what could not be written, and why.
    EXPECT_EQ(prompter.shown[0].text.rfind(L"无法写入文件: " + ProfilePath(L"example.yml") + L" (", 0), 0u)
        << testing::PrintToString(prompter.shown[0].text);

    prompter.shown.clear();
    // The same failure from the command line gives exit code 1 and still shows one box, so it is
    // not silent even without a window.
    EXPECT_EQ(RunProgram(services, prompter, environment, L"Export=example.ini"), 1);
    EXPECT_EQ(prompter.shown.size(), 1u);
}

TEST_F(ProfileExportTest, CommandLineExportsWithoutAWindowAndTellsByItsExitCode) {
    // Starting from true means that only RunProgram's own sample can make the later check pass.
    bool everVisible = true;
    EXPECT_EQ(RunProgram(services, prompter, environment, L"Export=example.ini", &everVisible), 0);
    EXPECT_FALSE(everVisible);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_NE(Playbook(L"example.yml").find("start_mode: auto"), std::string::npos);
    EXPECT_EQ(api.CallCount("EnumServicesStatusEx"), 1) << "the machine read once, for the system guard";

    // A script exports again without a question.
    WriteFileBytes(ProfilePath(L"example.yml"), "old");
    // The odd casing shows that the key is matched without regard to case. The marker "old" must
    // be gone although no box was shown, unlike the menu, which asks first.
    EXPECT_EQ(RunProgram(services, prompter, environment, L"eXpOrT=example.ini"), 0);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_NE(Playbook(L"example.yml"), "old");

    struct Case {
        const wchar_t* line;
        int exitCode;
        const wchar_t* boxStart;
    };
    // Exit code 1 stands for a profile that could not be read, 2 for a command line that was not
    // understood. An Export without a name and an Export joined with a Check both count as the
    // second.
    for (const Case c : {Case{L"Export=missing.ini", 1, L"无法读取配置文件: "}, Case{L"Export=", 2, L"无法识别的命令行"},
                         Case{L"Export=example.ini Check=example.ini", 2, L"无法识别的命令行"}}) {
        SCOPED_TRACE(testing::PrintToString(c.line));
        prompter.shown.clear();
        EXPECT_EQ(RunProgram(services, prompter, environment, c.line), c.exitCode);
        ASSERT_EQ(prompter.shown.size(), 1u);
        // rfind with position 0 can match only at the very start, so this tests the beginning of
        // the text and leaves the path and code after it open.
        EXPECT_EQ(prompter.shown[0].text.rfind(c.boxStart, 0), 0u) << testing::PrintToString(prompter.shown[0].text);
    }
    EXPECT_FALSE(FileExists(ProfilePath(L"missing.yml")));
}
