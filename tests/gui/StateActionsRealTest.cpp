// Service actions from the main window on Wine's real manager with the
// project's test service: each command, its polling to the aimed state, the
// uninstall question, refused commands, and a selection moved while polling.
#include "MenuDriving.h"
#include "TableDriving.h"
#include "TestSeams.h"
#include "WindowFixture.h"
#include "platform/SystemErrors.h"
#include "service/SvcCodes.h"
#include "support/ServiceFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace varnicle;
using namespace varnicle::test;

namespace {

// A refusal's system part: the system's text without its line end, " = " and the code.
std::wstring SystemWords(std::int32_t code) {
    return SystemErrorLine(code) + L" = " + std::to_wstring(code);
}

struct StateActionsRealTest : WindowFixture<OverRecordedRealManager> {

    static void SetUpTestSuite() { RemoveLeftoverTestServices(); }

    void SetUp() override {
        form.Create();
        form.Show();
        view.Timer2().SetInterval(50);  // polls come quickly; their count is what matters
        ui::Form::DoEvents();
    }

    // Reloads the table and selects the service's row.
    int Select(const std::wstring& name) {
        form.GetServiceList(-1);
        const int row = RowOf(form, name);
        if (row >= 0) SelectRow(form, row);
        return row;
    }
    void Act(int action) {
        view.Combo3().SetListIndex(action);
        Click(view.Command2());
    }
    bool PollingEnds() {
        return PumpUntil([this] { return !view.Timer2().Enabled(); });
    }
    std::wstring StateCell(int row) const { return form.Table().List1[4].List(row); }
};

}  // namespace

TEST_F(StateActionsRealTest, EachCommandIsPolledUntilItsStateAndRewritesOnlyTheCell) {
    ScopedTestService service;
    const int row = Select(service.Name());
    ASSERT_GE(row, 0);
    // A reload would put the description back: only the state cell may change.
    form.Table().List1[2].SetList(row, L"marker");

    struct Step {
        int action;
        const wchar_t* caption;
        DWORD state;
    };
    const Step steps[] = {{0, L"启动服务(&S)", SERVICE_RUNNING},
                          {2, L"暂停服务(&P)", SERVICE_PAUSED},
                          {3, L"恢复服务(&E)", SERVICE_RUNNING},
                          {1, L"停止服务(&T)", SERVICE_STOPPED}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.action);
        Act(step.action);
        EXPECT_EQ(view.Command2().Text(), step.caption);
        ASSERT_TRUE(PollingEnds());
        EXPECT_EQ(StateOf(service.Name()), step.state);
        EXPECT_EQ(StateCell(row), SvcStateText(step.state));
        EXPECT_EQ(Form1TestSeam::Poll(form).PollCount, 0);
    }
    EXPECT_EQ(form.Table().List1[2].List(row), L"marker");
    EXPECT_EQ(form.LastIndex(), row);
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(StateActionsRealTest, SlowServiceShowsItsPendingStateFirst) {
    TestServiceOptions slow;
    slow.arguments = {L"--start-delay=1500"};
    ScopedTestService service(slow);
    const int row = Select(service.Name());
    ASSERT_GE(row, 0);
    Act(0);
    EXPECT_EQ(StateCell(row), L"启动  ");
    EXPECT_TRUE(view.Timer2().Enabled());
    ASSERT_TRUE(PollingEnds());
    EXPECT_EQ(StateCell(row), L"运行  ");
}

TEST_F(StateActionsRealTest, SelectionMovedWhilePollingWritesTheServicesCellAndKeepsTheTable) {
    TestServiceOptions slow;
    slow.arguments = {L"--start-delay=1000"};
    ScopedTestService acted(slow);
    ScopedTestService other;
    const int row = Select(acted.Name());
    ASSERT_GE(row, 0);
    Act(0);
    const int otherRow = RowOf(form, other.Name());
    SelectRow(form, otherRow);
    form.Table().List1[2].SetList(otherRow, L"marker");
    ASSERT_TRUE(PollingEnds());
    // No reload: it would undo a sort and could move another service under the selection.
    EXPECT_EQ(form.Table().List1[2].List(otherRow), L"marker");
    EXPECT_EQ(form.LastIndex(), otherRow);
    EXPECT_EQ(StateCell(row), L"运行  ");
}

TEST_F(StateActionsRealTest, UninstallAsksFirstAndSelectsTheRowAbove) {
    TestServiceOptions named;
    named.displayName = L"待卸载的服务 一";
    ScopedTestService first(named);
    named.displayName = L"待卸载的服务 二";
    ScopedTestService second(named);
    form.GetServiceList(-1);
    const int row = std::max(RowOf(form, first.Name()), RowOf(form, second.Name()));
    const std::wstring name = form.Table().List1[1].List(row);
    const std::wstring above = form.Table().List1[1].List(row - 1);
    const std::wstring displayName = name == first.Name() ? L"待卸载的服务 一" : L"待卸载的服务 二";
    SelectRow(form, row);

    prompter.answers = {PromptAnswer::No};
    api.calls.clear();
    Act(4);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0], (Prompt{L"你确定要卸载此服务？\r\n\r\n" + displayName + L" (" + name +
                                             L")\r\n\r\n卸载前请备份当前服务\r\n\r\n\r\n继续?",
                                         L"卸载服务", PromptIcon::Exclamation, PromptButtons::YesNo, 2}));
    // Its configuration read for the question, nothing sent.
    EXPECT_TRUE(api.Only("DeleteService").empty());
    EXPECT_TRUE(api.Only("ControlService").empty());
    EXPECT_EQ(OpenServiceError(name), 0u);

    prompter.answers = {PromptAnswer::Yes};
    Act(4);
    EXPECT_EQ(api.Only("DeleteService").size(), 1u);
    EXPECT_EQ(RowOf(form, name), -1);
    EXPECT_EQ(form.LastIndex(), row - 1);
    EXPECT_EQ(form.Table().List1[1].List(form.LastIndex()), above);
    EXPECT_FALSE(view.Timer2().Enabled());
    EXPECT_TRUE(PumpUntil([&] { return OpenServiceError(name) == ERROR_SERVICE_DOES_NOT_EXIST; }));
}

// Each refusal shows the system's text and number, and what the code tells:
// a start of a program that is not there names its path, a control the
// service takes in no state says so.
TEST_F(StateActionsRealTest, RefusedCommandShowsTheSystemsTextAndTouchesNothing) {
    TestServiceOptions disabled;
    disabled.startType = SERVICE_DISABLED;
    TestServiceOptions noPause;
    noPause.arguments = {L"--no-pause"};
    ScopedTestService stopped;
    ScopedTestService off(disabled);
    ScopedTestService missing;
    ScopedTestService running(noPause);
    const std::wstring missingPath = L"C:\\windows\\varnicle-missing.exe";
    ASSERT_TRUE(ChangeServiceConfigW(missing.Open().get(), SERVICE_NO_CHANGE, SERVICE_NO_CHANGE, SERVICE_NO_CHANGE,
                                     missingPath.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(StartServiceW(running.Open().get(), 0, nullptr));
    ASSERT_TRUE(WaitForState(running.Name(), SERVICE_RUNNING, 5000));
    struct Case {
        const ScopedTestService& service;
        int action;
        std::int32_t code;
        const wchar_t* aimed;
        std::wstring addition;
        const wchar_t* cell;
    };
    const Case cases[] = {
        {stopped, 1, ERROR_SERVICE_NOT_ACTIVE, L"停止  ", L"", L"停止  "},
        {off, 0, ERROR_SERVICE_DISABLED, L"运行  ", L"", L"停止  "},
        {missing, 0, ERROR_FILE_NOT_FOUND, L"运行  ",
         L"\r\n程序文件不存在: " + missingPath + L"\r\n请检查服务的程序路径, 或重新安装该服务。", L"停止  "},
        // It takes no pause in any state, and the box says so.
        {running, 2, ERROR_INVALID_SERVICE_CONTROL, L"暂停  ", L"\r\n该服务不接受暂停和恢复命令。", L"运行  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const int row = Select(c.service.Name());
        ASSERT_GE(row, 0);
        form.Table().List1[2].SetList(row, L"marker");
        prompter.shown.clear();
        Act(c.action);
        ASSERT_EQ(prompter.shown.size(), 1u);
        const Prompt& box = prompter.shown[0];
        EXPECT_EQ(box.title, L"错误 不能完成请求");
        EXPECT_EQ(box.text, c.service.Name() + L" = " + c.aimed + L"\r\n" + SystemWords(c.code) + c.addition);
        EXPECT_EQ(box.icon, PromptIcon::Exclamation);
        EXPECT_EQ(box.buttons, PromptButtons::Ok);
        // The platform's own text, not the fallback.
        EXPECT_EQ(SystemErrorText(c.code).find(L"UNKNOWN_ERROR"), std::wstring::npos);
        EXPECT_EQ(form.Table().List1[2].List(row), L"marker");
        EXPECT_EQ(StateCell(row), c.cell);
        EXPECT_FALSE(view.Timer2().Enabled());
    }
}

// A refused command must not take over the poll of a command accepted before it.
TEST_F(StateActionsRealTest, RefusalDuringARunLeavesThePollOnItsService) {
    TestServiceOptions slow;
    slow.arguments = {L"--start-delay=1000"};
    ScopedTestService started(slow);
    ScopedTestService stopped;
    ASSERT_GE(Select(started.Name()), 0);
    Act(0);
    ASSERT_EQ(StateCell(RowOf(form, started.Name())), L"启动  ");
    SelectRow(form, RowOf(form, stopped.Name()));
    Act(1);  // stopping a stopped service: refused
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_TRUE(view.Timer2().Enabled()) << "the first run goes on";
    EXPECT_EQ(Form1TestSeam::Poll(form).ActionSvc, started.Name());
    ASSERT_TRUE(PollingEnds());
    EXPECT_EQ(StateOf(started.Name()), DWORD{SERVICE_RUNNING});
    EXPECT_EQ(StateCell(RowOf(form, started.Name())), L"运行  ");
    EXPECT_EQ(StateCell(RowOf(form, stopped.Name())), L"停止  ");
}

// A sort during the run moves the service; its state goes into its own row,
// not into whichever service now sits at the old index.
TEST_F(StateActionsRealTest, SortDuringARunWritesTheStateIntoTheServicesOwnRow) {
    TestServiceOptions slow;
    slow.arguments = {L"--start-delay=1000"};
    ScopedTestService first;
    ScopedTestService acted(slow);
    ScopedTestService last;
    const int row = Select(acted.Name());
    ASSERT_GE(row, 0);
    Act(0);
    // Sorted by name, descending: the three services change places.
    for (int press = 0; press < 2; ++press) {
        SendMessageW(form.Table().Label1[1].Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 5));
        SendMessageW(form.Table().Label1[1].Handle(), WM_RBUTTONUP, 0, MAKELPARAM(10, 5));
    }
    ASSERT_NE(form.Table().List1[1].List(row), acted.Name());
    const std::wstring nowAtRow = form.Table().List1[1].List(row);
    const std::wstring itsState = StateCell(row);
    SelectRow(form, row);  // the user stays on the same line of the window
    ASSERT_TRUE(PollingEnds());
    EXPECT_EQ(form.Table().List1[1].List(row), nowAtRow) << "no reload";
    EXPECT_EQ(StateCell(row), itsState);
    EXPECT_EQ(StateCell(RowOf(form, acted.Name())), L"运行  ");
}

// A second command ends the first run: the first service shows the state it
// has reached, not the pending text of its command.
TEST_F(StateActionsRealTest, SecondCommandShowsTheFirstServiceWhereItStands) {
    TestServiceOptions slow;
    slow.arguments = {L"--start-delay=500"};
    ScopedTestService firstService(slow);
    ScopedTestService secondService(slow);
    ASSERT_GE(Select(firstService.Name()), 0);
    Act(0);
    ASSERT_EQ(StateCell(RowOf(form, firstService.Name())), L"启动  ");
    // It gets there while the window serves nothing: no poll has seen it.
    ASSERT_TRUE(WaitForState(firstService.Name(), SERVICE_RUNNING, 5000));
    SelectRow(form, RowOf(form, secondService.Name()));
    Act(0);
    EXPECT_EQ(StateCell(RowOf(form, firstService.Name())), L"运行  ");
    EXPECT_EQ(StateCell(RowOf(form, secondService.Name())), L"启动  ");
    EXPECT_EQ(Form1TestSeam::Poll(form).PollCount, 0);
    ASSERT_TRUE(PollingEnds());
    EXPECT_EQ(StateCell(RowOf(form, secondService.Name())), L"运行  ");
}

namespace {

DWORD ProcessIdOf(const ScopedTestService& service) {
    const ScmHandle handle = service.Open(SERVICE_QUERY_STATUS);
    SERVICE_STATUS_PROCESS status{};
    DWORD needed = 0;
    if (!QueryServiceStatusEx(handle.get(), SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status), sizeof status,
                              &needed))
        return 0;
    return status.dwProcessId;
}

}  // namespace

// A restart stops the running service and starts it again: another process,
// the cell showing it running, no box.
TEST_F(StateActionsRealTest, RestartRunsTheServiceAgainInAnotherProcess) {
    ScopedTestService service;
    const int row = Select(service.Name());
    ASSERT_GE(row, 0);
    Act(0);
    ASSERT_TRUE(PollingEnds());
    const DWORD before = ProcessIdOf(service);
    ASSERT_NE(before, 0u);
    Act(5);
    EXPECT_EQ(view.Command2().Text(), L"重新启动服务(&A)");
    ASSERT_TRUE(PollingEnds());
    EXPECT_EQ(StateOf(service.Name()), DWORD{SERVICE_RUNNING});
    EXPECT_EQ(StateCell(row), SvcStateText(SERVICE_RUNNING));
    const DWORD after = ProcessIdOf(service);
    EXPECT_NE(after, 0u);
    EXPECT_NE(after, before);
    EXPECT_TRUE(prompter.shown.empty());
}

// RpcSs accepts a stop but no pause: its menu greys pause and resume.
TEST_F(StateActionsRealTest, APauseIsOfferedOnlyWhereTheServiceAcceptsOne) {
    form.GetServiceList(-1);
    const int rpc = RowOf(form, L"RpcSs");
    ASSERT_GE(rpc, 0);
    ASSERT_EQ(StateOf(L"RpcSs"), DWORD{SERVICE_RUNNING});
    const auto greyed = OpenRowMenu(form, rpc);
    ASSERT_TRUE(greyed.has_value());
    for (const wchar_t* item : {L"服务状态(&T) > 暂停服务(&P)", L"服务状态(&T) > 恢复服务(&E)"})
        EXPECT_NE(std::find(greyed->begin(), greyed->end(), item), greyed->end()) << testing::PrintToString(*greyed);
}
