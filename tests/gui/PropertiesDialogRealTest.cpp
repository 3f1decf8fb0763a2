// The properties dialog on Wine's real manager with the project's test
// service: the details text line by line, apply sending only what changed,
// the keys of a property sheet through the input queue (an access key, an
// arrow, then OK, Enter or Esc), the process that runs it, and a service
// deleted while its dialog is open.
#include "InputDriving.h"
#include "MenuDriving.h"
#include "TableDriving.h"
#include "WindowFixture.h"
#include "platform/SystemErrors.h"
#include "service/SvcCodes.h"
#include "support/ServiceFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace varnicle;
using namespace varnicle::test;

namespace {

using Strings = std::vector<std::string>;

std::wstring Lines(const std::vector<std::wstring>& lines) {
    std::wstring text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? L"\r\n" : L"") + lines[i];
    return text;
}

struct PropertiesDialogRealTest : WindowFixture<OverRecordedRealManager> {
    int row = -1;

    static void SetUpTestSuite() { RemoveLeftoverTestServices(); }

    void SetUp() override {
        form.Create();
        form.Show();
    }
    Form2& OpenFull(const std::wstring& name) {
        form.GetServiceList(-1);
        row = RowOf(form, name);
        EXPECT_GE(row, 0);
        ChooseFromRowMenu(form, row, view.moreinfo0());
        return *form.Dialog();
    }
    // The start type the manager holds.
    static DWORD StartTypeOf(const ScopedTestService& service) {
        std::vector<BYTE> buffer;
        return ConfigOf(service, buffer)->dwStartType;
    }
    static bool Holds(const ui::Control& control) {
        const HWND focus = GetFocus();
        return focus && (focus == control.Handle() || IsChild(control.Handle(), focus));
    }
    // The account and path as the manager holds them.
    static QUERY_SERVICE_CONFIGW* ConfigOf(const ScopedTestService& service, std::vector<BYTE>& buffer) {
        buffer.assign(8192, 0);
        DWORD needed = 0;
        auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
        const ScmHandle handle = service.Open(SERVICE_QUERY_CONFIG);
        EXPECT_TRUE(QueryServiceConfigW(handle.get(), config, static_cast<DWORD>(buffer.size()), &needed));
        return config;
    }
};

}  // namespace

TEST_F(PropertiesDialogRealTest, FullDialogShowsTheConfigurationAndAppliesOnlyChanges) {
    TestServiceOptions options;
    options.displayName = L"测试服务显示名";
    options.startType = SERVICE_AUTO_START;
    options.errorControl = SERVICE_ERROR_NORMAL;
    options.description = L"为 Varnicle 的测试提供一个可以启动、暂停、继续和停止的服务；删除后即不再存在。";
    ScopedTestService service(options);
    std::vector<BYTE> buffer;
    const QUERY_SERVICE_CONFIGW* config = ConfigOf(service, buffer);

    Form2& dialog = OpenFull(service.Name());
    ASSERT_TRUE(dialog.IsOpen());
    EXPECT_FALSE(IsWindowEnabled(form.Handle()));
    EXPECT_EQ(dialog.Text(), L"属性及设置");
    EXPECT_EQ(dialog.Label1.Text(), service.Name());
    EXPECT_EQ(dialog.Text1.Text(),
              Lines({L"服务类型:", L"Win32 进程     ", L"", L"启动类型:", L"自动  ", L"", L"描述:", L"测试服务显示名", L"",
                     L"错误控制:", L"正常性错误  ", L"", L"登录身份:", config->lpServiceStartName, L"",
                     L"依存关系 (此服务依赖):", L"无", L"", L"依存关系 (依赖此服务):", L"无", L"", L"组:", L"无", L"",
                     L"服务路径:", config->lpBinaryPathName, L"", L"ID:", L"0", L"", L"进程 ID:", L"无", L"", L"服务状态:",
                     L"停止  ", L"", L"说明:", L"为 Varnicle 的测试提供一个可以启动、暂停、继续和停止", L"的服务；删除后即不再存在。"}));
    EXPECT_EQ(dialog.Combo1[0].Text(), L"Win32 进程");
    EXPECT_EQ(dialog.Combo1[1].Text(), L"自动");
    EXPECT_EQ(dialog.Combo1[2].Text(), L"正常性错误");

    api.calls.clear();
    Click(dialog.Command1);  // nothing changed
    EXPECT_EQ(api.Only("ChangeServiceConfig"), Strings{"ChangeServiceConfig -1 -1 -1 notag"});
    EXPECT_TRUE(dialog.IsOpen());

    // Only the start type changes; the table is read again with the row kept.
    api.calls.clear();
    ASSERT_TRUE(dialog.ChooseStartType(SERVICE_DISABLED));
    Click(dialog.Command1);
    EXPECT_EQ(api.Only("ChangeServiceConfig"), Strings{"ChangeServiceConfig -1 4 -1 notag"});
    EXPECT_EQ(ConfigOf(service, buffer)->dwStartType, DWORD{SERVICE_DISABLED});
    EXPECT_EQ(ConfigOf(service, buffer)->dwErrorControl, DWORD{SERVICE_ERROR_NORMAL});
    EXPECT_NE(dialog.Text1.Text().find(L"启动类型:\r\n禁用  \r\n"), std::wstring::npos);
    EXPECT_EQ(form.LastIndex(), row);
    EXPECT_EQ(form.Table().List1[5].List(row), L"禁用  ");
    EXPECT_TRUE(prompter.shown.empty());

    // OK with nothing changed since sends nothing and closes.
    api.calls.clear();
    Click(dialog.Command2[1]);
    EXPECT_TRUE(api.Only("ChangeServiceConfig").empty());
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_TRUE(IsWindowEnabled(form.Handle()));
    // Back where it was when the dialog opened: in the table, where the reload left it.
    EXPECT_EQ(GetFocus(), form.Table().List1[0].Handle());
}

// A property sheet from the keyboard: the focus starts on the first box,
// the start type box's access key and an arrow choose, then OK (its access
// key or Enter) applies and closes; Esc closes and changes nothing.
TEST_F(PropertiesDialogRealTest, KeysChooseTheStartTypeAndOkOrEnterApplyWhileEscCancels) {
    TestServiceOptions options;
    options.startType = SERVICE_AUTO_START;
    ScopedTestService service(options);
    struct Case {
        const char* label;
        WORD arrow;
        WORD closingKey;
        WORD closingModifier;
        DWORD before, after;
    };
    const Case cases[] = {
        {"Alt+S, Down, Alt+O", VK_DOWN, 'O', VK_MENU, SERVICE_AUTO_START, SERVICE_DEMAND_START},
        {"Alt+S, Down, Enter", VK_DOWN, VK_RETURN, 0, SERVICE_DEMAND_START, SERVICE_DISABLED},
        {"Alt+S, Up, Esc", VK_UP, VK_ESCAPE, 0, SERVICE_DISABLED, SERVICE_DISABLED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(StartTypeOf(service), c.before);
        Form2& dialog = OpenFull(service.Name());
        ASSERT_TRUE(dialog.IsOpen());
        SetForegroundWindow(dialog.Handle());
        EXPECT_TRUE(Holds(dialog.Combo1[0]));  // the first box
        ASSERT_TRUE(PressKey('S', VK_MENU));
        EXPECT_TRUE(Holds(dialog.Combo1[1]));
        ASSERT_TRUE(PressKey(c.arrow));
        EXPECT_NE(dialog.ChosenStartType(), static_cast<std::int32_t>(c.before));
        ASSERT_TRUE(PressKey(c.closingKey, c.closingModifier));
        EXPECT_FALSE(dialog.IsOpen());
        EXPECT_TRUE(IsWindowEnabled(form.Handle()));
        EXPECT_EQ(StartTypeOf(service), c.after);
        EXPECT_EQ(form.Table().List1[5].List(RowOf(form, service.Name())), StartTypeText(static_cast<long long>(c.after)));
    }
    EXPECT_TRUE(prompter.shown.empty());
}

// The process the manager says runs the service, under its own label;
// "无" once it stops.
TEST_F(PropertiesDialogRealTest, ProcessIdIsTheOneTheManagerReports) {
    ScopedTestService service;
    ASSERT_TRUE(StartServiceW(service.Open().get(), 0, nullptr)) << GetLastError();
    ASSERT_TRUE(WaitForState(service.Name(), SERVICE_RUNNING, 10000));
    SERVICE_STATUS_PROCESS status{};
    DWORD needed = 0;
    ASSERT_TRUE(QueryServiceStatusEx(service.Open(SERVICE_QUERY_STATUS).get(), SC_STATUS_PROCESS_INFO,
                                     reinterpret_cast<BYTE*>(&status), sizeof(status), &needed));
    ASSERT_NE(status.dwProcessId, 0u);
    Form2& dialog = OpenFull(service.Name());
    const std::wstring text = dialog.Text1.Text();
    EXPECT_NE(text.find(L"\r\n进程 ID:\r\n" + std::to_wstring(status.dwProcessId) + L"\r\n\r\n服务状态:\r\n运行"),
              std::wstring::npos)
        << testing::PrintToString(text);

    SERVICE_STATUS stopped{};
    ASSERT_TRUE(ControlService(service.Open(SERVICE_STOP).get(), SERVICE_CONTROL_STOP, &stopped));
    ASSERT_TRUE(WaitForState(service.Name(), SERVICE_STOPPED, 10000));
    Click(dialog.Command2[0]);
    EXPECT_NE(dialog.Text1.Text().find(L"\r\n进程 ID:\r\n无\r\n"), std::wstring::npos);
}

TEST_F(PropertiesDialogRealTest, ServiceDeletedWhileOpenGivesTheRefusalAndEmptyRecord) {
    std::optional<ScopedTestService> service(std::in_place);
    const std::wstring name = service->Name();
    Form2& dialog = OpenFull(name);
    service.reset();  // gone from the manager

    ASSERT_TRUE(dialog.ChooseStartType(SERVICE_AUTO_START));
    Click(dialog.Command1);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0], (Prompt{SystemErrorText(ERROR_SERVICE_DOES_NOT_EXIST), L"错误", PromptIcon::Exclamation,
                                         PromptButtons::Ok, 1}));
    // The type, start, description and error lines are left out; the boxes
    // keep what they showed.
    // The description says why it could not be read, with the system's number.
    const std::wstring text = dialog.Text1.Text();
    const std::wstring kept = Lines({L"", L"", L"", L"", L"登录身份:", L"无", L"", L"依存关系 (此服务依赖):", L"无", L"",
                                     L"依存关系 (依赖此服务):", L"无", L"", L"组:", L"无", L"", L"服务路径:", L"未知", L"",
                                     L"ID:", L"", L"", L"进程 ID:", L"无", L"", L"服务状态:", L"未知  0", L"", L"说明:",
                                     L"无法读取: "});
    EXPECT_EQ(text.substr(0, kept.size()), kept);
    EXPECT_TRUE(text.ends_with(L"1060")) << testing::PrintToString(text);
    EXPECT_EQ(dialog.Combo1[0].Text(), L"Win32 进程");
    EXPECT_EQ(dialog.Combo1[1].Text(), L"自动");
    EXPECT_TRUE(dialog.IsOpen());
    EXPECT_EQ(RowOf(form, name), -1);
}

TEST_F(PropertiesDialogRealTest, RowTooltipShowsTheDescriptionTheManagerKeeps) {
    TestServiceOptions options;
    options.description = L"为测试提供打印服务。";
    ScopedTestService described(options);
    ScopedTestService bare;
    form.GetServiceList(-1);
    const auto tipOver = [&](const std::wstring& name) {
        ui::ListBox& column = form.Table().List1[1];
        const int at = RowOf(form, name);
        EXPECT_GE(at, 0);
        SendMessageW(column.Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(at), 0);
        const int height = static_cast<int>(SendMessageW(column.Handle(), LB_GETITEMHEIGHT, 0, 0));
        const int y = (at - column.TopIndex()) * height + height / 2;
        SendMessageW(column.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(10, y));
        return form.ToolTips().Text(column.Handle());
    };
    EXPECT_EQ(tipOver(described.Name()), described.Name() + L" (单击右键查询属性及设置)\r\n说明: 为测试提供打印服务。");
    EXPECT_EQ(tipOver(bare.Name()), bare.Name() + L" (单击右键查询属性及设置)");
}
