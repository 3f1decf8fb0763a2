// Service actions over the fake manager, for what the real one will not
// show on demand: a service that never reaches the aimed state (the run
// gives up after 31 polls), the selection checks and the menu's road.
#include "platform/RightsTexts.h"
#include "WindowFixture.h"
#include "profiles/ProfileFolder.h"
#include "service/SvcCodes.h"
#include "TableDriving.h"
#include "mainwindow/StateActionTable.h"
#include "MenuDriving.h"
#include "TestSeams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace varnicle;
using namespace varnicle::test;

namespace {

// A refusal's system part: the system's text without its line end, " = " and the code.
std::wstring SystemWords(DWORD code) {
    return SvcErrorLine(static_cast<std::int32_t>(code)) + L" = " + std::to_wstring(code);
}

struct StateActionsFakeTest : WindowFixture<> {
    void SetUp() override {
        for (int i = 0; i < 4; ++i) api.services.push_back(MakeService(L"Svc" + std::to_wstring(i)));
        form.Create();
        form.Show();
        view.Timer2().SetInterval(0);  // ticks are driven by the test
        form.GetServiceList(-1);
    }
    void Poll(int times) {
        for (int i = 0; i < times; ++i) view.Timer2().Tick();
    }
    void MenuCommand(const ui::MenuItem& item) {
        SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(item.Id(), 0), 0);
    }
};

}  // namespace

TEST_F(StateActionsFakeTest, RunThatNeverReachesTheStateGivesUpAfter31PollsShowingWhereItStands) {
    SelectRow(form, 1);
    api.Find(L"Svc1")->startedState = SERVICE_START_PENDING;  // it never gets further
    Click(view.Command2());  // no entry chosen: starts
    EXPECT_EQ(form.Table().List1[4].List(1), L"启动  ");
    EXPECT_TRUE(view.Timer2().Enabled());
    Poll(30);
    EXPECT_TRUE(view.Timer2().Enabled());
    EXPECT_EQ(Form1TestSeam::Poll(form).PollCount, 30);
    api.Find(L"Svc1")->state = SERVICE_STOPPED;  // the start failed in the end
    Poll(1);
    EXPECT_FALSE(view.Timer2().Enabled());
    EXPECT_EQ(Form1TestSeam::Poll(form).PollCount, 0);
    // Given up without a box, but the row shows the state it is in, not its pending text.
    EXPECT_EQ(form.Table().List1[4].List(1), L"停止  ");
    EXPECT_TRUE(prompter.shown.empty());

    // The next run counts from 0 again, and ends when the state is reached.
    api.Find(L"Svc1")->state = SERVICE_RUNNING;
    form.ChangeSvcState(1, L"Svc1");
    api.Find(L"Svc1")->state = SERVICE_STOP_PENDING;
    Poll(5);
    EXPECT_EQ(Form1TestSeam::Poll(form).PollCount, 5);
    api.Find(L"Svc1")->state = SERVICE_STOPPED;
    Poll(1);
    EXPECT_FALSE(view.Timer2().Enabled());
    EXPECT_EQ(Form1TestSeam::Poll(form).PollCount, 0);
}

TEST_F(StateActionsFakeTest, SecondCommandWhilePollingCountsAfreshAndShowsTheFirstWhereItStands) {
    api.Find(L"Svc0")->startedState = SERVICE_START_PENDING;
    SelectRow(form, 0);
    form.ChangeSvcState(0, L"Svc0");
    EXPECT_EQ(form.Table().List1[4].List(0), L"启动  ");
    Poll(10);
    api.Find(L"Svc0")->state = SERVICE_STOPPED;  // the first start failed meanwhile
    SelectRow(form, 2);
    form.ChangeSvcState(0, L"Svc2");
    EXPECT_EQ(Form1TestSeam::Poll(form).ActionSvc, L"Svc2");
    EXPECT_EQ(Form1TestSeam::Poll(form).ActionRow, 2);
    EXPECT_EQ(Form1TestSeam::Poll(form).PollCount, 0);
    EXPECT_EQ(form.Table().List1[4].List(0), L"停止  ");
    EXPECT_TRUE(view.Timer2().Enabled());
    Poll(1);  // Svc2 is running: the run ends on its row
    EXPECT_FALSE(view.Timer2().Enabled());
    EXPECT_EQ(form.Table().List1[4].List(2), L"运行  ");
}

TEST_F(StateActionsFakeTest, NothingIsSentWithoutASelectedRow) {
    for (int action : {0, 4}) {
        view.Combo3().SetListIndex(action);
        Click(view.Command2());
    }
    MenuCommand(view.Cserv(1));  // the item's command with no menu opened over a row
    ASSERT_EQ(prompter.shown.size(), 3u);
    for (const Prompt& box : prompter.shown)
        EXPECT_EQ(box, (Prompt{L"请选择应用服务", L"提示", PromptIcon::Information, PromptButtons::Ok, 1}));
    EXPECT_EQ(api.CallCount("StartService") + api.CallCount("ControlService") + api.CallCount("DeleteService"), 0);
}

TEST_F(StateActionsFakeTest, MenuItemsActByTheirIndex) {
    api.Find(L"Svc2")->state = SERVICE_RUNNING;
    form.GetServiceList(2);
    ChooseFromRowMenu(form, 2, view.Cserv(2));
    EXPECT_EQ(api.Find(L"Svc2")->state, DWORD{SERVICE_PAUSED});
    EXPECT_EQ(Form1TestSeam::Poll(form).ExpectedState, SERVICE_PAUSED);
    ChooseFromRowMenu(form, 2, view.Cserv(1));
    EXPECT_EQ(api.Find(L"Svc2")->state, DWORD{SERVICE_STOPPED});
    // The menu leaves the action box and its button alone.
    EXPECT_EQ(view.Command2().Text(), L"启动服务(&S)");
    EXPECT_EQ(view.Combo3().ListIndex(), 0);
}

// The menu acts on the service whose row it opened on, even when the table
// changed while it was open (a poll's reload, a sort).
TEST_F(StateActionsFakeTest, MenuActsOnTheServiceWhoseRowOpenedIt) {
    OpenRowMenu(form, 2);
    std::reverse(api.services.begin(), api.services.end());
    form.GetServiceList(2);
    ASSERT_EQ(form.Table().List1[1].List(2), L"Svc1");
    Choose(form, view.Cserv(0));
    EXPECT_EQ(api.Find(L"Svc2")->state, DWORD{SERVICE_RUNNING});
    EXPECT_EQ(api.Find(L"Svc1")->state, DWORD{SERVICE_STOPPED});
    Poll(1);
    EXPECT_EQ(form.Table().List1[4].List(1), L"运行  ") << "Svc2's own row";
    EXPECT_EQ(form.Table().List1[4].List(2), L"停止  ");
}

// A start refused for a dependency's sake says which one: missing or
// disabled, from the service's whole dependency list (groups left out).
TEST_F(StateActionsFakeTest, RefusedStartNamesTheDependencyThatKeepsItFromStarting) {
    FakeService off = MakeService(L"Off");
    off.startType = SERVICE_DISABLED;
    api.services.push_back(off);
    api.Find(L"Svc1")->dependencies = {L"Svc0", L"Gone", L"+Group", L"Off"};
    struct Case {
        DWORD refusal;
        std::wstring addition;
    };
    for (const Case& c : {Case{ERROR_SERVICE_DEPENDENCY_FAIL, L"\r\n依赖服务 Gone 不存在\r\n依赖服务 Off 已被禁用"},
                          Case{ERROR_SERVICE_DISABLED, L"\r\n依赖服务 Gone 不存在\r\n依赖服务 Off 已被禁用"},
                          // Refused for rights: whose refusal it is (the window runs elevated).
                          Case{ERROR_ACCESS_DENIED, L"\r\n" + std::wstring(kRefusedByServiceLine)}}) {
        SCOPED_TRACE(c.refusal);
        api.Find(L"Svc1")->startError = c.refusal;
        prompter.shown.clear();
        form.ChangeSvcState(0, L"Svc1");
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].text, L"Svc1 = " + SvcStateText(SERVICE_RUNNING) + L"\r\n" + SystemWords(c.refusal) +
                                              c.addition);
    }
    // Other commands refused say what they always said.
    prompter.shown.clear();
    form.ChangeSvcState(1, L"Svc1");
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text.find(L"依赖服务"), std::wstring::npos);
}

// A start refused because the program is not there names the program's
// path from the configuration (the quoted part of a command line with
// arguments) and what to do; without a readable configuration, no path.
// Other commands refused with the same code get no such line.
TEST_F(StateActionsFakeTest, RefusedStartForAMissingProgramNamesItsPath) {
    const std::wstring advice = L"\r\n请检查服务的程序路径, 或重新安装该服务。";
    struct Case {
        int action;
        DWORD refusal;
        std::wstring binaryPath;
        DWORD configError;
        std::wstring addition;
    };
    const Case cases[] = {
        {0, ERROR_FILE_NOT_FOUND, L"\"C:\\Program Files\\Gone\\svc.exe\" -k run", 0,
         L"\r\n程序文件不存在: C:\\Program Files\\Gone\\svc.exe" + advice},
        {0, ERROR_PATH_NOT_FOUND, L"C:\\gone\\svc.exe", 0, L"\r\n程序文件不存在: C:\\gone\\svc.exe" + advice},
        {0, ERROR_FILE_NOT_FOUND, L"C:\\gone\\svc.exe", ERROR_ACCESS_DENIED, L"\r\n程序文件不存在" + advice},
        {1, ERROR_FILE_NOT_FOUND, L"C:\\gone\\svc.exe", 0, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << " " << c.refusal << " " << c.configError);
        FakeService& service = *api.Find(L"Svc1");
        service.state = c.action == 0 ? SERVICE_STOPPED : SERVICE_RUNNING;
        service.binaryPath = c.binaryPath;
        service.configError = c.configError;
        // A stop can only be refused on the way in, and then so is the configuration.
        if (c.action == 0) service.startError = c.refusal;
        else service.openError = c.refusal;
        prompter.shown.clear();
        form.ChangeSvcState(c.action, L"Svc1");
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].text, L"Svc1 = " + SvcStateText(c.action == 0 ? SERVICE_RUNNING : SERVICE_STOPPED) +
                                              L"\r\n" + SystemWords(c.refusal) + c.addition);
        service.startError = service.openError = 0;
    }
}

// The uninstall question names the service: display name and key name, or
// the key name alone when the display name cannot be read or is the key
// name. No is its default, and No sends nothing.
TEST_F(StateActionsFakeTest, UninstallQuestionNamesTheServiceAndNoSendsNothing) {
    struct Case {
        std::wstring displayName;
        DWORD configError;
        std::wstring names;
    };
    const Case cases[] = {{L"显示 Svc1", 0, L"显示 Svc1 (Svc1)"},
                          {L"显示 Svc1", ERROR_ACCESS_DENIED, L"Svc1"},
                          {L"Svc1", 0, L"Svc1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        api.Find(L"Svc1")->displayName = c.displayName;
        api.Find(L"Svc1")->configError = c.configError;
        prompter.shown.clear();
        prompter.answers = {PromptAnswer::No};
        ChooseFromRowMenu(form, 1, view.Cserv(4));
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0],
                  (Prompt{L"你确定要卸载此服务？\r\n\r\n" + c.names + L"\r\n\r\n卸载前请备份当前服务\r\n\r\n\r\n继续?",
                          L"卸载服务", PromptIcon::Exclamation, PromptButtons::YesNo, 2}));
        ASSERT_NE(api.Find(L"Svc1"), nullptr);
        EXPECT_EQ(api.CallCount("DeleteService") + api.CallCount("ControlService"), 0);
    }
}

// The menu greys the state items that cannot apply to the state the manager
// gives as it opens, whatever the state cell still says, and those the
// service does not accept in it (a pause where it takes none); an
// unreadable state greys nothing, and an item greyed once is offered again
// when it applies.
TEST_F(StateActionsFakeTest, MenuGreysTheStateItemsThatCannotApply) {
    const std::wstring start = L"服务状态(&T) > 启动服务(&S)", stop = L"服务状态(&T) > 停止服务(&T)",
                       pause = L"服务状态(&T) > 暂停服务(&P)", resume = L"服务状态(&T) > 恢复服务(&E)",
                       restart = L"服务状态(&T) > 重新启动服务(&A)";
    constexpr DWORD kStopAndPause = SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_PAUSE_CONTINUE;
    struct Case {
        DWORD state;
        DWORD statusError;
        std::vector<std::wstring> greyed;
        DWORD accepted = kStopAndPause;
    };
    const Case cases[] = {
        {SERVICE_STOPPED, 0, {stop, pause, resume, restart}},
        {SERVICE_RUNNING, 0, {start, resume}},
        {SERVICE_PAUSED, 0, {start, pause}},
        {SERVICE_START_PENDING, 0, {start, stop, pause, resume, restart}},
        {SERVICE_STOP_PENDING, 0, {start, stop, pause, resume, restart}},
        {SERVICE_PAUSE_PENDING, 0, {start, pause, resume, restart}},
        {SERVICE_CONTINUE_PENDING, 0, {start, pause, resume, restart}},
        {SERVICE_RUNNING, ERROR_ACCESS_DENIED, {}},
        // As RpcSs: stop and shutdown accepted, no pause.
        {SERVICE_RUNNING, 0, {start, pause, resume}, SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN},
        {SERVICE_RUNNING, 0, {start, stop, pause, resume, restart}, 0},
        {SERVICE_STOPPED, 0, {stop, pause, resume, restart}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.statusError << " " << c.accepted);
        api.Find(L"Svc1")->state = c.state;
        api.Find(L"Svc1")->statusError = c.statusError;
        api.Find(L"Svc1")->controlsAccepted = c.accepted;
        ASSERT_EQ(form.Table().List1[4].List(1), L"停止  ") << "the cell is not what the menu reads";
        EXPECT_EQ(OpenRowMenu(form, 1), c.greyed);
    }
}

// A pause refused by a service that never accepts one says so, not that
// its present state refuses it.
TEST_F(StateActionsFakeTest, APauseRefusedByAServiceThatTakesNoneSaysSo) {
    api.Find(L"Svc1")->state = SERVICE_RUNNING;
    api.Find(L"Svc1")->controlsAccepted = SERVICE_ACCEPT_STOP;
    form.ChangeSvcState(kPause, L"Svc1");
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, L"Svc1 = " + SvcStateText(SERVICE_PAUSED) + L"\r\n" +
                                          SystemWords(ERROR_INVALID_SERVICE_CONTROL) + L"\r\n该服务不接受暂停和恢复命令。");
    EXPECT_EQ(api.Find(L"Svc1")->state, DWORD{SERVICE_RUNNING});
}

// A restart stops the running services that need the service (asked, as a
// stop asks), then the service, then starts it; the cell follows.
TEST_F(StateActionsFakeTest, RestartStopsDependentsThenTheServiceThenStartsIt) {
    for (const wchar_t* name : {L"Svc0", L"Svc1"}) api.Find(name)->state = SERVICE_RUNNING;
    api.Find(L"Svc1")->dependencies = {L"Svc0"};
    form.GetServiceList(-1);
    std::vector<std::string> sent;
    api.beforeOpenService = [&](const std::wstring& name, DWORD access) {
        if (access == SERVICE_STOP) sent.push_back("stop " + std::string(name.begin(), name.end()));
        if (access == SERVICE_START) sent.push_back("start " + std::string(name.begin(), name.end()));
    };
    prompter.answers = {PromptAnswer::Yes};
    ChooseFromRowMenu(form, 0, view.Cserv(kRestart));
    ASSERT_EQ(prompter.shown.size(), 1u) << "the dependents' question alone";
    EXPECT_NE(prompter.shown[0].text.find(L"显示 Svc1"), std::wstring::npos) << prompter.shown[0].text;
    EXPECT_EQ(sent, (std::vector<std::string>{"stop Svc1", "stop Svc0", "start Svc0"}));
    EXPECT_EQ(api.Find(L"Svc0")->state, DWORD{SERVICE_RUNNING});
    EXPECT_EQ(api.Find(L"Svc1")->state, DWORD{SERVICE_STOPPED}) << "a dependent is stopped, not restarted";
    Poll(1);
    EXPECT_EQ(form.Table().List1[kStateColumn].List(0), SvcStateText(SERVICE_RUNNING));
}

// Stopping a service that running services need: the question lists them
// (No is the default, and No sends nothing); Yes stops them the deepest
// first, then the service; a dependent's refusal is shown and ends there.
TEST_F(StateActionsFakeTest, StoppingAServiceOthersNeedAsksAndStopsThemDeepestFirst) {
    for (const wchar_t* name : {L"Svc0", L"Svc1", L"Svc2"}) api.Find(name)->state = SERVICE_RUNNING;
    api.Find(L"Svc1")->dependencies = {L"Svc0"};
    api.Find(L"Svc2")->dependencies = {L"svc1"};
    api.Find(L"Svc3")->dependencies = {L"Svc0"};  // stopped: not asked about
    form.GetServiceList(-1);
    std::vector<std::wstring> stopped;
    api.beforeOpenService = [&](const std::wstring& name, DWORD access) {
        if (access == SERVICE_STOP) stopped.push_back(name);
    };

    prompter.answers = {PromptAnswer::No};
    ChooseFromRowMenu(form, 0, view.Cserv(1));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0], (Prompt{L"以下正在运行的服务依赖于 Svc0, 也将停止:\r\n    显示 Svc2\r\n    显示 Svc1"
                                         L"\r\n\r\n继续?",
                                         L"停止服务", PromptIcon::Question, PromptButtons::YesNo, 2}));
    EXPECT_TRUE(stopped.empty());
    EXPECT_EQ(api.CallCount("ControlService"), 0);

    // A dependent that refuses: its box, and nothing stopped after it.
    api.Find(L"Svc1")->openError = ERROR_ACCESS_DENIED;
    prompter.answers = {PromptAnswer::Yes, PromptAnswer::Ok};
    ChooseFromRowMenu(form, 0, view.Cserv(1));
    ASSERT_EQ(prompter.shown.size(), 3u);
    EXPECT_EQ(prompter.shown[2].text,
              L"Svc1 = 停止  \r\n" + SystemWords(ERROR_ACCESS_DENIED) + L"\r\n" + kRefusedByServiceLine);
    EXPECT_EQ(api.Find(L"Svc0")->state, DWORD{SERVICE_RUNNING});
    EXPECT_EQ(api.Find(L"Svc2")->state, DWORD{SERVICE_STOPPED});

    api.Find(L"Svc1")->openError = 0;
    stopped.clear();
    prompter.answers = {PromptAnswer::Yes};
    ChooseFromRowMenu(form, 0, view.Cserv(1));
    EXPECT_EQ(stopped, (std::vector<std::wstring>{L"Svc1", L"Svc0"})) << "Svc2 stopped already";
    for (const wchar_t* name : {L"Svc0", L"Svc1", L"Svc2"}) EXPECT_EQ(api.Find(name)->state, DWORD{SERVICE_STOPPED});
    EXPECT_EQ(form.Table().List1[4].List(1), L"停止  ") << "the dependent's row shows it";
}

TEST_F(StateActionsFakeTest, UninstallOfTheFirstRowMarksTheRowThatTakesItsPlace) {
    ChooseFromRowMenu(form, 0, view.Cserv(4));
    EXPECT_EQ(api.Find(L"Svc0"), nullptr);
    EXPECT_EQ(form.Table().List1[1].List(0), L"Svc1");
    EXPECT_EQ(form.LastIndex(), 0);
    for (const auto& column : form.Table().List1) EXPECT_EQ(column.SelectedCount(), 1) << "no mark left behind";

    // A refused uninstall names the state text of code 0.
    api.Find(L"Svc1")->openError = ERROR_ACCESS_DENIED;
    ChooseFromRowMenu(form, 0, view.Cserv(4));
    ASSERT_EQ(prompter.shown.size(), 3u);  // two questions, one refusal
    EXPECT_EQ(prompter.shown[2].text,
              L"Svc1 = 未知  0\r\n" + SystemWords(ERROR_ACCESS_DENIED) + L"\r\n" + kRefusedByServiceLine);
}

// While a stop waits for the services that depend on it, the window serves
// its queue: a save, an apply or another command asked for meanwhile is
// refused with a word, and closing the window ends the wait without sending
// the service's own stop, then closes it.
TEST_F(StateActionsFakeTest, WaitForDependentsRefusesOtherWorkAndACloseSendsNothingMore) {
    for (const wchar_t* name : {L"Svc0", L"Svc1"}) api.Find(name)->state = SERVICE_RUNNING;
    api.Find(L"Svc1")->dependencies = {L"Svc0"};
    form.GetServiceList(-1);
    std::vector<std::wstring> stopped;
    bool asked = false;
    api.beforeOpenService = [&](const std::wstring& name, DWORD access) {
        if (access == SERVICE_STOP) stopped.push_back(name);
        if (name != L"Svc1" || access != SERVICE_QUERY_STATUS) return;
        // The dependent never gets past stopping.
        api.Find(L"Svc1")->state = SERVICE_STOP_PENDING;
        if (asked) return;
        asked = true;
        PostMessageW(view.Command3(Form1::kSave).Handle(), BM_CLICK, 0, 0);
        PostMessageW(view.Command2().Handle(), BM_CLICK, 0, 0);
        PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
    };
    prompter.answers = {PromptAnswer::Yes};
    ChooseFromRowMenu(form, 0, view.Cserv(1));
    ASSERT_TRUE(asked);
    EXPECT_EQ(stopped, std::vector<std::wstring>{L"Svc1"}) << "Svc0's own stop is never sent";
    EXPECT_EQ(api.Find(L"Svc0")->state, DWORD{SERVICE_RUNNING});
    const auto busyBoxes = std::count_if(prompter.shown.begin(), prompter.shown.end(),
                                         [](const Prompt& p) { return p.text == L"正在等待服务停止, 请稍后再试。"; });
    EXPECT_EQ(busyBoxes, 2) << "the save and the second command";
    EXPECT_FALSE(FileExistsAt(environment.ProgramFolder() + L"\\Configurations\\CurrentConfiguration.ini"));
    EXPECT_FALSE(Form1TestSeam::Run(form).Active());
    ui::Form::DoEvents();  // the close posted at the wait's end
    EXPECT_EQ(form.Handle(), nullptr) << "the window closed once the wait ended";
}

// An apply asked for directly while the wait goes on is refused the same way.
TEST_F(StateActionsFakeTest, ApplyDuringTheWaitIsRefused) {
    for (const wchar_t* name : {L"Svc0", L"Svc1"}) api.Find(name)->state = SERVICE_RUNNING;
    api.Find(L"Svc1")->dependencies = {L"Svc0"};
    form.GetServiceList(-1);
    std::optional<ApplyOutcome> applied;
    bool stopSent = false;
    api.beforeOpenService = [&](const std::wstring& name, DWORD access) {
        if (name == L"Svc1" && access == SERVICE_STOP) stopSent = true;
        if (name != L"Svc1" || access != SERVICE_QUERY_STATUS || !stopSent || applied) return;
        applied = form.ApplyProfile(form.ProfileFolder() + L"any.ini");
    };
    prompter.answers = {PromptAnswer::Yes};
    ChooseFromRowMenu(form, 0, view.Cserv(1));
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->errors, 1);
    EXPECT_EQ(api.Find(L"Svc0")->state, DWORD{SERVICE_STOPPED}) << "the stop went on once the dependent stopped";
    EXPECT_EQ(prompter.shown.back().text, L"正在等待服务停止, 请稍后再试。");
}
