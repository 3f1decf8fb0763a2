// The dialog's windows over the fake manager: defaults and odd records, the
// dependencies both ways and the process (which Wine's manager does not
// show), the start types a driver and a service are offered, the compact
// settings window, the minimum size, and the report window with its
// countdown (driven tick by tick, and once by a fast real timer).
#include "MenuDriving.h"
#include "TableDriving.h"
#include "TestSeams.h"
#include "WindowFixture.h"
#include "platform/RightsTexts.h"
#include "platform/SystemErrors.h"
#include "service/SvcCodes.h"
#include "support/WindowTree.h"

#include <gtest/gtest.h>

using namespace varnicle;
using namespace varnicle::test;

namespace {

struct PropertiesDialogFakeTest : WindowFixture<OverRecordedFakeManager> {

    void SetUp() override {
        FakeService bare = MakeService(L"Bare", SERVICE_KERNEL_DRIVER);
        bare.startName.clear();
        bare.binaryPath.clear();
        FakeService odd = MakeService(L"PerUser", 80);
        odd.dependencies = {L"First", L"Second"};
        odd.loadOrderGroup = L"Group";
        fake.services = {MakeService(L"Svc0"), bare, odd};
        form.Create();
        form.Show();
        form.GetServiceList(-1);
    }
    Form2& Open(const ui::MenuItem& item, int row) {
        ChooseFromRowMenu(form, row, item);
        return *form.Dialog();
    }
    // The lines under a label of the details text, up to the next empty line.
    static std::vector<std::wstring> Under(const Form2& dialog, const std::wstring& label) {
        std::vector<std::wstring> lines;
        bool found = false;
        for (int i = 0;; ++i) {
            const std::wstring line = Line(dialog, i);
            if (line == L"<none>" || (found && line.empty())) break;
            if (found) lines.push_back(line);
            found = found || line == label;
        }
        return found ? lines : std::vector<std::wstring>{L"<no label>"};
    }
    static std::vector<std::wstring> Entries(const ui::ComboBox& box) {
        std::vector<std::wstring> entries;
        for (int i = 0; i < box.ListCount(); ++i) entries.push_back(box.List(i));
        return entries;
    }
    // Line i of the details text.
    static std::wstring Line(const Form2& dialog, int i) {
        std::wstring text = dialog.Text1.Text();
        for (size_t start = 0;; --i) {
            const size_t end = text.find(L"\r\n", start);
            if (i == 0) return text.substr(start, end == std::wstring::npos ? end : end - start);
            if (end == std::wstring::npos) return L"<none>";
            start = end + 2;
        }
    }
    static bool HasCaption(const ui::Form& window) {
        return (GetWindowLongPtrW(window.Handle(), GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
    }
    // Whether the window shows any of the settings' boxes.
    static bool ShowsSettings(const ui::Form& window) {
        for (HWND child : Descendants(window.Handle()))
            if (IsWindowVisible(child) && _wcsicmp(ClassOf(child).c_str(), L"ComboBox") == 0) return true;
        return false;
    }
};

}  // namespace

TEST_F(PropertiesDialogFakeTest, EmptyFieldsShowTheirDefaults) {
    Form2& dialog = Open(view.moreinfo0(), 1);
    EXPECT_EQ(Line(dialog, 12), L"登录身份:");
    EXPECT_EQ(Line(dialog, 13), L"无");    // account
    EXPECT_EQ(Line(dialog, 16), L"无");    // what it needs
    EXPECT_EQ(Line(dialog, 19), L"无");    // what needs it
    EXPECT_EQ(Line(dialog, 22), L"无");    // group
    EXPECT_EQ(Line(dialog, 25), L"未知");  // path
    EXPECT_EQ(Line(dialog, 31), L"无");    // process id
    EXPECT_EQ(dialog.Combo1[0].Text(), L"内核模块驱动");
}

TEST_F(PropertiesDialogFakeTest, DescriptionComesLastAndIsReadAgainOnRefresh) {
    fake.Find(L"Svc0")->description = L"为应用程序提供打印服务。";
    Form2& dialog = Open(view.moreinfo0(), 0);
    EXPECT_EQ(Line(dialog, 33), L"服务状态:");
    EXPECT_EQ(Line(dialog, 35), L"");
    EXPECT_EQ(Line(dialog, 36), L"说明:");
    EXPECT_EQ(Line(dialog, 37), L"为应用程序提供打印服务。");
    EXPECT_EQ(Line(dialog, 38), L"<none>");

    fake.Find(L"Svc0")->description.clear();
    Click(dialog.Command2[0]);
    EXPECT_EQ(Line(dialog, 37), L"无");
    EXPECT_EQ(Line(dialog, 38), L"<none>");
}

// A per-user template's type box holds its own type alone (the manager
// takes no other for it), read-only; its other settings are sent as ever,
// its type never.
TEST_F(PropertiesDialogFakeTest, ATemplatesTypeIsItsOwnAndIsNotSent) {
    Form2& dialog = Open(view.moreinfo0(), 2);
    EXPECT_EQ(Line(dialog, 1), SvcTypeText(80));
    // Every dependency; services the manager does not know go by their key names.
    EXPECT_EQ(Under(dialog, L"依存关系 (此服务依赖):"), (std::vector<std::wstring>{L"First", L"Second"}));
    EXPECT_EQ(Under(dialog, L"组:"), std::vector<std::wstring>{L"Group"});
    EXPECT_EQ(Entries(dialog.Combo1[0]), std::vector<std::wstring>{L"用户进程模板"});
    EXPECT_EQ(dialog.Combo1[0].ListIndex(), 0);
    EXPECT_FALSE(IsWindowEnabled(dialog.Combo1[0].Handle()));
    EXPECT_TRUE(IsWindowEnabled(dialog.Combo1[1].Handle()));
    EXPECT_FALSE(dialog.TemplateNote.Visible()) << "a template is what one changes";

    dialog.Combo1[2].SetListIndex(SERVICE_ERROR_CRITICAL);
    Click(dialog.Command1);
    EXPECT_EQ(api.Only("ChangeServiceConfig"), std::vector<std::string>{"ChangeServiceConfig -1 -1 3 notag"});
    EXPECT_EQ(fake.Find(L"PerUser")->serviceType, 80u);
    EXPECT_TRUE(prompter.shown.empty());
}

// The type box offers what Windows takes: a driver the two driver types, a
// service own and share process and, where it runs as LocalSystem, their
// interactive forms; a driver never becomes a service nor the reverse. Each
// choice offered is one the manager accepts.
TEST_F(PropertiesDialogFakeTest, TypeListsFollowTheKindOfServiceAndItsAccount) {
    const std::vector<std::wstring> own{L"Win32 进程", L"Win 32 共享进程"};
    Form2& service = Open(view.moreinfo0(), 0);
    EXPECT_EQ(Entries(service.Combo1[0]), (std::vector<std::wstring>{own[0], own[1], L"互动进程", L"互动共享进程"}));
    EXPECT_EQ(service.Combo1[0].Text(), L"Win32 进程");
    service.Combo1[0].SetListIndex(2);  // 互动进程, taken for LocalSystem
    Click(service.Command1);
    EXPECT_EQ(api.Only("ChangeServiceConfig"), std::vector<std::string>{"ChangeServiceConfig 272 -1 -1 notag"});
    EXPECT_EQ(fake.Find(L"Svc0")->serviceType, 272u);
    EXPECT_TRUE(prompter.shown.empty());

    // Another account: the interactive forms go, its own type stays shown.
    fake.Find(L"Svc0")->startName = L"NT AUTHORITY\\LocalService";
    Click(service.Command2[0]);
    EXPECT_EQ(Entries(service.Combo1[0]), (std::vector<std::wstring>{own[0], own[1], L"互动进程"}));
    EXPECT_EQ(service.Combo1[0].Text(), L"互动进程");
    service.Combo1[0].SetListIndex(1);
    api.calls.clear();
    Click(service.Command1);
    EXPECT_EQ(api.Only("ChangeServiceConfig"), std::vector<std::string>{"ChangeServiceConfig 32 -1 -1 notag"});
    Click(service.Command2[0]);
    EXPECT_EQ(Entries(service.Combo1[0]), own);
    service.Close();

    Form2& driver = Open(view.moreinfo0(), 1);
    EXPECT_EQ(Entries(driver.Combo1[0]), (std::vector<std::wstring>{L"内核模块驱动", L"文件系统驱动"}));
    driver.Combo1[0].SetListIndex(1);
    api.calls.clear();
    Click(driver.Command1);
    EXPECT_EQ(api.Only("ChangeServiceConfig"), std::vector<std::string>{"ChangeServiceConfig 2 -1 -1 notag"});
    EXPECT_EQ(fake.Find(L"Bare")->serviceType, 2u);
    EXPECT_TRUE(prompter.shown.empty());
}

// A per-user instance takes no change (the manager answers 87): its three
// boxes are read-only, 设置 too, OK sends nothing, and a line names the
// template, whose row the button marks in the table (or says it is not
// listed).
TEST_F(PropertiesDialogFakeTest, AnInstancesBoxesAreReadOnlyAndLeadToItsTemplate) {
    fake.services.push_back(MakeService(L"CDPUserSvc", 80));
    fake.services.push_back(MakeService(L"CDPUserSvc_18f113", 208));
    form.GetServiceList(-1);
    const int instanceRow = RowOf(form, L"CDPUserSvc_18f113");
    Form2& dialog = Open(view.moreinfo0(), instanceRow);
    for (const ui::ComboBox& box : dialog.Combo1) EXPECT_FALSE(IsWindowEnabled(box.Handle()));
    EXPECT_EQ(dialog.Combo1[0].Text(), L"用户进程实例");
    EXPECT_FALSE(IsWindowEnabled(dialog.Command1.Handle()));
    EXPECT_TRUE(dialog.TemplateNote.Visible());
    EXPECT_EQ(dialog.TemplateNote.Text(), L"请修改模板服务 CDPUserSvc");
    EXPECT_TRUE(dialog.GoToTemplate.Visible());
    EXPECT_EQ(GetFocus(), dialog.GoToTemplate.Handle());
    api.calls.clear();
    Click(dialog.Command2[1]);
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_TRUE(api.Only("ChangeServiceConfig").empty());
    EXPECT_TRUE(prompter.shown.empty());

    Form2& again = Open(view.moreinfo0(), instanceRow);
    Click(again.GoToTemplate);
    EXPECT_FALSE(again.IsOpen());
    EXPECT_EQ(form.LastIndex(), RowOf(form, L"CDPUserSvc"));

    // The template not listed (filtered out, or gone): said, the dialog stays.
    Form2& third = Open(view.moreinfo0(), RowOf(form, L"CDPUserSvc_18f113"));
    fake.Remove(L"CDPUserSvc");
    Click(third.Command2[0]);  // its refresh reads the table again
    Click(third.GoToTemplate);
    EXPECT_TRUE(third.IsOpen());
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, L"表格中没有模板服务 CDPUserSvc, 请检查类型和状态筛选。");
}

// A change refused for rights says whose refusal it is: a window without
// an administrator's rights needs them; an elevated one was refused by the
// service's own security settings. Other refusals say what they always said.
TEST_F(PropertiesDialogFakeTest, AChangeRefusedForRightsSaysWhoseRefusalItIs) {
    for (const bool elevated : {false, true})
        for (const DWORD refusal : {DWORD{ERROR_ACCESS_DENIED}, DWORD{ERROR_SERVICE_MARKED_FOR_DELETE}}) {
            SCOPED_TRACE(testing::Message() << refusal << (elevated ? " elevated" : " not elevated"));
            environment.administrator = elevated;
            fake.Find(L"Svc0")->changeError = refusal;
            prompter.shown.clear();
            Form2& dialog = Open(view.moreinfo0(), 0);
            ASSERT_TRUE(dialog.ChooseStartType(SERVICE_DISABLED));
            Click(dialog.Command1);
            const std::wstring advice = refusal != ERROR_ACCESS_DENIED ? L""
                                        : elevated                     ? kRefusedByServiceLine
                                                                       : kNeedsAdministratorLine;
            ASSERT_EQ(prompter.shown.size(), 1u);
            EXPECT_EQ(prompter.shown[0], (Prompt{SystemErrorText(static_cast<std::int32_t>(refusal)) + advice, L"错误",
                                                 PromptIcon::Exclamation, PromptButtons::Ok, 1}));
            EXPECT_EQ(fake.Find(L"Svc0")->startType, DWORD{SERVICE_DEMAND_START});
            dialog.Close();
        }
}

TEST_F(PropertiesDialogFakeTest, CompactSettingsWindowNamesTheServiceAndAppliesAsTheDialogDoes) {
    Form2& panel = Open(view.ChgSets0(), 0);
    EXPECT_TRUE(panel.SettingsOnly());
    EXPECT_TRUE(HasCaption(panel));
    EXPECT_EQ(panel.Text(), L"Svc0 的设置");
    // Its inside is the settings frame, to the pixel.
    EXPECT_NEAR(panel.ScaleHeight(), panel.Frame1.Height(), 15);
    EXPECT_EQ(panel.Frame1.Top(), 0);
    EXPECT_FALSE(panel.Text1.Visible());
    EXPECT_FALSE(panel.Command2[2].Visible());
    EXPECT_FALSE(IsWindowEnabled(form.Handle()));

    // Refresh stays open and reads the table again.
    fake.Find(L"Svc0")->startType = SERVICE_DISABLED;
    Click(panel.Command2[0]);
    EXPECT_TRUE(panel.IsOpen());
    EXPECT_EQ(panel.Combo1[1].Text(), L"禁用");
    EXPECT_EQ(form.Table().List1[5].List(0), L"禁用  ");
    EXPECT_EQ(form.LastIndex(), 0);

    // 设置 applies and stays; 确定 applies what changed and closes.
    ASSERT_TRUE(panel.ChooseStartType(SERVICE_AUTO_START));
    Click(panel.Command1);
    EXPECT_EQ(fake.Find(L"Svc0")->startType, DWORD{SERVICE_AUTO_START});
    EXPECT_TRUE(panel.IsOpen());
    ASSERT_TRUE(panel.ChooseStartType(SERVICE_DEMAND_START));
    Click(panel.Command2[1]);
    EXPECT_EQ(fake.Find(L"Svc0")->startType, DWORD{SERVICE_DEMAND_START});
    EXPECT_FALSE(panel.IsOpen());
    EXPECT_TRUE(IsWindowEnabled(form.Handle()));
}

TEST_F(PropertiesDialogFakeTest, FullDialogKeepsItsMinimumSize) {
    Form2& dialog = Open(view.moreinfo0(), 0);
    EXPECT_TRUE(HasCaption(dialog));
    EXPECT_EQ(dialog.Width(), 5730);  // the design width is below the minimum
    EXPECT_EQ(dialog.Height(), 7035);  // the report's height and the settings' button row
    struct Size {
        int width, height, expectedWidth, expectedHeight;
    };
    for (const Size s : {Size{3000, 1000, 5730, 3375}, Size{8000, 9000, 8000, 9000}}) {
        dialog.Move(dialog.Left(), dialog.Top(), s.width, s.height);
        EXPECT_EQ(dialog.Width(), s.expectedWidth);
        EXPECT_EQ(dialog.Height(), s.expectedHeight);
        EXPECT_EQ(dialog.Text1.Width(), s.expectedWidth - 390);
        EXPECT_EQ(dialog.Text1.Height(), s.expectedHeight - (dialog.Frame1.Height() + 1000));
        EXPECT_EQ(dialog.Frame1.Top(), dialog.Text1.Top() + dialog.Text1.Height());
        EXPECT_EQ(dialog.Command2[2].Top(), dialog.Frame1.Top() + 500);
    }
}

TEST_F(PropertiesDialogFakeTest, ReportInWindowModeEnablesTheMainWindowAgain) {
    // A compact panel used before does not shape the report.
    Click(Open(view.ChgSets0(), 0).Command2[1]);

    Form1TestSeam::ShowReport(form, L"建立: 0/N/A\r\n", RunMode::Window);
    ReportWindow& report = *form.Report();
    EXPECT_EQ(report.Text(), L"系统服务配置");
    EXPECT_TRUE(HasCaption(report));
    EXPECT_FALSE(ShowsSettings(report));
    EXPECT_TRUE(report.Text1.Visible());
    EXPECT_EQ(report.Text1.Text(), L"建立: 0/N/A\r\n");
    EXPECT_TRUE(report.Command2.Visible());
    EXPECT_FALSE(ReportWindowTestSeam::Countdown(report).Enabled());
    EXPECT_FALSE(IsWindowEnabled(form.Handle()));

    Click(report.Command2);
    PumpUntil([] { return false; }, 100);
    EXPECT_FALSE(report.IsOpen());
    EXPECT_TRUE(IsWindowEnabled(form.Handle()));
    EXPECT_NE(form.Handle(), nullptr);
}

TEST_F(PropertiesDialogFakeTest, CommandLineReportCountsDownAndEndsTheRun) {
    Form1TestSeam::ShowReport(form, L"report", RunMode::CommandLine);
    ReportWindow& report = *form.Report();
    ui::Timer& countdown = ReportWindowTestSeam::Countdown(report);
    EXPECT_TRUE(countdown.Enabled());
    EXPECT_EQ(report.SecondsLeft(), 30);
    countdown.SetInterval(0);  // ticks by hand from here
    countdown.Tick();
    EXPECT_EQ(report.Command2.Text(), L"&Close (29)");
    EXPECT_EQ(report.SecondsLeft(), 29);
    for (int i = 0; i < 28; ++i) countdown.Tick();
    EXPECT_EQ(report.Command2.Text(), L"&Close (1)");
    EXPECT_TRUE(report.IsOpen());
    countdown.Tick();
    EXPECT_FALSE(report.IsOpen());
    // The main window is not enabled again; it closes once the queue is served.
    EXPECT_FALSE(IsWindowEnabled(form.Handle()));
    EXPECT_TRUE(PumpUntil([this] { return form.Handle() == nullptr; }, 2000));
}

TEST_F(PropertiesDialogFakeTest, FastCountdownClosesTheReportByItself) {
    Form1TestSeam::ShowReport(form, L"report", RunMode::CommandLine);
    ReportWindowTestSeam::Countdown(*form.Report()).SetInterval(5);
    EXPECT_TRUE(PumpUntil([this] { return form.Handle() == nullptr; }, 5000));
    EXPECT_EQ(ReportWindowTestSeam::SecondsCounted(*form.Report()), 30);
}

TEST_F(PropertiesDialogFakeTest, RightPressStopsTheCountdown) {
    Form1TestSeam::ShowReport(form, L"report", RunMode::CommandLine);
    ReportWindow& report = *form.Report();
    ReportWindowTestSeam::Countdown(report).SetInterval(5);
    ASSERT_TRUE(PumpUntil([&] { return report.SecondsLeft() < 30; }, 2000));
    SendMessageW(report.Command2.Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    SendMessageW(report.Command2.Handle(), WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(ReportWindowTestSeam::Countdown(report).Enabled());
    EXPECT_EQ(report.Command2.Text(), L"&Close");
    PumpUntil([] { return false; }, 300);  // well past the rest of a fast countdown
    EXPECT_TRUE(report.IsOpen());

    Click(report.Command2);
    EXPECT_TRUE(PumpUntil([this] { return form.Handle() == nullptr; }, 2000));
}

TEST_F(PropertiesDialogFakeTest, ClosingWithTheMainWindowClosesTheDialog) {
    Form2& dialog = Open(view.moreinfo0(), 0);
    form.CloseDialog();
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_TRUE(IsWindowEnabled(form.Handle()));
}

TEST_F(PropertiesDialogFakeTest, DependenciesBothWaysGoByDisplayName) {
    FakeService needed = MakeService(L"RpcSs");
    needed.displayName = L"远程过程调用 (RPC)";
    FakeService middle = MakeService(L"Spooler");
    middle.displayName = L"打印后台处理程序";
    middle.dependencies = {L"RpcSs", L"+NetworkProvider", L"Gone"};
    FakeService user = MakeService(L"Fax");
    user.displayName = L"传真";
    user.dependencies = {L"Spooler"};
    fake.services = {needed, middle, user};
    form.GetServiceList(-1);

    Form2& spooler = Open(view.moreinfo0(), RowOf(form, L"Spooler"));
    EXPECT_EQ(Under(spooler, L"依存关系 (此服务依赖):"),
              (std::vector<std::wstring>{L"远程过程调用 (RPC)", L"Gone", L"组 NetworkProvider"}));
    EXPECT_EQ(Under(spooler, L"依存关系 (依赖此服务):"), std::vector<std::wstring>{L"传真"});
    EXPECT_EQ(Under(spooler, L"描述:"), std::vector<std::wstring>{L"打印后台处理程序"});
    spooler.Close();
    // What needs it directly or through another service.
    Form2& rpc = Open(view.moreinfo0(), RowOf(form, L"RpcSs"));
    EXPECT_EQ(Under(rpc, L"依存关系 (此服务依赖):"), std::vector<std::wstring>{L"无"});
    EXPECT_EQ(Under(rpc, L"依存关系 (依赖此服务):"), (std::vector<std::wstring>{L"传真", L"打印后台处理程序"}));
}

TEST_F(PropertiesDialogFakeTest, ProcessIdAndAccountStandUnderTheirOwnLabels) {
    FakeService* running = fake.Find(L"Svc0");
    running->state = SERVICE_RUNNING;
    running->processId = 4242;
    running->startName = L"NT AUTHORITY\\LocalService";
    Form2& dialog = Open(view.moreinfo0(), 0);
    EXPECT_EQ(Under(dialog, L"进程 ID:"), std::vector<std::wstring>{L"4242"});
    EXPECT_EQ(Under(dialog, L"登录身份:"), std::vector<std::wstring>{L"NT AUTHORITY\\LocalService"});
    // A refresh reads the process again: stopped, none runs it.
    running->state = SERVICE_STOPPED;
    running->processId = 0;
    Click(dialog.Command2[0]);
    EXPECT_EQ(Under(dialog, L"进程 ID:"), std::vector<std::wstring>{L"无"});
}

// Boot and system start are a driver's alone; a service's list is shorter
// and still sends the manager's codes.
TEST_F(PropertiesDialogFakeTest, StartTypeListFollowsTheKindOfService) {
    const std::vector<std::wstring> all{L"引导", L"系统", L"自动", L"手动", L"禁用"};
    const std::vector<std::wstring> win32{L"自动", L"手动", L"禁用"};
    Form2& driver = Open(view.moreinfo0(), 1);  // a kernel driver
    EXPECT_EQ(Entries(driver.Combo1[1]), all);
    EXPECT_EQ(driver.ChosenStartType(), static_cast<std::int32_t>(SERVICE_DEMAND_START));
    driver.Combo1[1].SetListIndex(1);  // 系统
    Click(driver.Command1);
    EXPECT_EQ(api.Only("ChangeServiceConfig"), std::vector<std::string>{"ChangeServiceConfig -1 1 -1 notag"});
    driver.Close();

    api.calls.clear();
    Form2& service = Open(view.moreinfo0(), 0);
    EXPECT_EQ(Entries(service.Combo1[1]), win32);
    EXPECT_EQ(service.Combo1[1].Text(), L"手动");
    EXPECT_EQ(service.ChosenStartType(), static_cast<std::int32_t>(SERVICE_DEMAND_START));
    service.Combo1[1].SetListIndex(2);  // 禁用
    Click(service.Command1);
    EXPECT_EQ(api.Only("ChangeServiceConfig"), std::vector<std::string>{"ChangeServiceConfig -1 4 -1 notag"});
    EXPECT_EQ(fake.Find(L"Svc0")->startType, DWORD{SERVICE_DISABLED});
    EXPECT_EQ(service.Combo1[1].Text(), L"禁用");
    // A service holding a start it may not have shows the code and sends no start.
    fake.Find(L"Svc0")->startType = SERVICE_SYSTEM_START;
    Click(service.Command2[0]);
    EXPECT_EQ(service.ChosenStartType(), -1);
    EXPECT_EQ(service.Combo1[1].Text(), L"1");
    api.calls.clear();
    Click(service.Command1);
    EXPECT_EQ(api.Only("ChangeServiceConfig"), std::vector<std::string>{"ChangeServiceConfig -1 -1 -1 notag"});
}
