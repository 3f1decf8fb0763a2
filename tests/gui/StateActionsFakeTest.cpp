// Service actions over the fake manager, for what the real one will not
// show on demand: services that need others (Wine lists no dependents), a
// restart that starts them again, slow services whose check points advance
// for minutes (a clock the test runs), services that stop keeping their
// promise, an uninstall that only marks, the selection checks and the
// menu's road.
#include "MenuDriving.h"
#include "TableDriving.h"
#include "TestSeams.h"
#include "WindowFixture.h"
#include "mainwindow/StateActionTable.h"
#include "platform/RightsTexts.h"
#include "platform/SystemErrors.h"
#include "profiles/ProfileFolder.h"
#include "service/SvcCodes.h"
#include "support/SimulatedWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace varnicle;
using namespace varnicle::test;

namespace {

// A refusal's system part: the system's text without its line end, " = " and the code.
std::wstring SystemWords(DWORD code) {
    return SystemErrorLine(static_cast<std::int32_t>(code)) + L" = " + std::to_wstring(code);
}

// The waits' clock is the test's: a pause moves it on and serves the
// window's queue, and ends the wait once the window is asked to close.
class TestClockPacer final : public WaitPacer {
public:
    explicit TestClockPacer(const WindowWork& work) : work_(work) {}
    ULONGLONG now = 5'000'000;
    ULONGLONG Now() override { return now; }
    bool Pause(DWORD ms) override {
        now += ms;
        ui::Form::DoEvents();
        return !work_.CancelRequested();
    }

private:
    const WindowWork& work_;
};

struct StateActionsFakeTest : WindowFixture<> {
    TestClockPacer pacer{Form1TestSeam::Run(form)};

    void SetUp() override {
        for (int i = 0; i < 4; ++i) api.services.push_back(MakeService(L"Svc" + std::to_wstring(i)));
        form.Create();
        form.Show();
        view.Timer2().SetInterval(0);  // ticks are driven by the test
        Form1TestSeam::SetPacer(form, pacer);
        form.GetServiceList(-1);
    }
    // A second of the test's clock, and Timer2's tick.
    void Poll(int times) {
        for (int i = 0; i < times; ++i) {
            pacer.now += 1000;
            view.Timer2().Tick();
        }
    }
    // The services started or stopped, in order ("start Svc1"), from now on.
    void Sent() {
        auto sent = std::make_shared<std::vector<std::string>>();
        api.beforeOpenService = [this, sent](const std::wstring& name, DWORD access) {
            const std::string narrow(name.begin(), name.end());
            if (access == SERVICE_STOP) sent->push_back("stop " + narrow);
            if (access == SERVICE_START) sent->push_back("start " + narrow);
        };
        sent_ = sent;
    }
    std::shared_ptr<std::vector<std::string>> sent_;
    std::wstring StateCell(const std::wstring& service) const {
        return form.Table().List1[kStateColumn].List(RowOf(form, service));
    }
    void MenuCommand(const ui::MenuItem& item) {
        SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(item.Id(), 0), 0);
    }
};

}  // namespace

// A start polled by Timer2 goes on for as long as the service advances its
// check point within its wait hint (here for minutes, beyond any fixed
// count of polls), reads a tenth of the hint apart, and is given up once
// the check point stands still past the hint: no box, the row showing where
// the service stands. A start that fails ends at the next reading.
TEST_F(StateActionsFakeTest, APolledRunLastsWhileTheCheckPointAdvancesAndEndsWhenItStops) {
    SelectRow(form, 1);
    FakeService& slow = *api.Find(L"Svc1");
    slow.startReadings = 1000;
    slow.waitHint = 5000;
    Click(view.Command2());  // no entry chosen: starts
    EXPECT_EQ(form.Table().List1[4].List(1), L"启动  ");
    EXPECT_TRUE(view.Timer2().Enabled());
    Poll(120);
    EXPECT_TRUE(view.Timer2().Enabled()) << "two minutes, the check point advancing";
    EXPECT_EQ(Form1TestSeam::Poll(form).PollCount, 120);
    api.Find(L"Svc1")->readingsLeft = 0;  // it hangs where it is
    Poll(5);
    EXPECT_TRUE(view.Timer2().Enabled()) << "within the hint of 5 s";
    Poll(1);
    EXPECT_FALSE(view.Timer2().Enabled());
    EXPECT_EQ(Form1TestSeam::Poll(form).PollCount, 0);
    EXPECT_EQ(form.Table().List1[4].List(1), L"启动  ") << "where it stands: still starting";
    EXPECT_TRUE(prompter.shown.empty());

    // A hint of a minute: read every 6 s.
    api.Find(L"Svc1")->state = SERVICE_STOPPED;
    api.Find(L"Svc1")->waitHint = 60000;
    api.Find(L"Svc1")->startReadings = 3;
    form.ChangeSvcState(0, L"Svc1");
    Poll(5);
    EXPECT_EQ(Form1TestSeam::Poll(form).PollCount, 0) << "no reading yet";
    Poll(1);
    EXPECT_EQ(Form1TestSeam::Poll(form).PollCount, 1);
    Poll(6);
    EXPECT_FALSE(view.Timer2().Enabled());
    EXPECT_EQ(form.Table().List1[4].List(1), L"运行  ");

    // A start that fails: stopped again at the next reading, no more polls.
    api.Find(L"Svc1")->state = SERVICE_STOPPED;
    api.Find(L"Svc1")->waitHint = 5000;
    api.Find(L"Svc1")->startReadings = 3;
    api.Find(L"Svc1")->startedState = SERVICE_STOPPED;
    form.ChangeSvcState(0, L"Svc1");
    Poll(1);
    EXPECT_TRUE(view.Timer2().Enabled());
    Poll(1);
    EXPECT_FALSE(view.Timer2().Enabled());
    EXPECT_EQ(form.Table().List1[4].List(1), L"停止  ");
}

TEST_F(StateActionsFakeTest, SecondCommandWhilePollingCountsAfreshAndShowsTheFirstWhereItStands) {
    api.Find(L"Svc0")->startReadings = 1000;
    api.Find(L"Svc0")->waitHint = 5000;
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

// A restart stops the running services that need the service (asked),
// then the service, starts it, and starts those services again: the
// machine ends where it began, each cell showing it.
TEST_F(StateActionsFakeTest, RestartStartsTheDependentsItStoppedAgain) {
    for (const wchar_t* name : {L"Svc0", L"Svc1"}) api.Find(name)->state = SERVICE_RUNNING;
    api.Find(L"Svc1")->dependencies = {L"Svc0"};
    form.GetServiceList(-1);
    Sent();
    prompter.answers = {PromptAnswer::Yes};
    ChooseFromRowMenu(form, 0, view.Cserv(kRestart));
    ASSERT_EQ(prompter.shown.size(), 1u) << "the dependents' question alone";
    EXPECT_EQ(prompter.shown[0], (Prompt{L"以下正在运行的服务依赖于 Svc0, 将先停止, 在 Svc0 重新启动后再次启动:"
                                         L"\r\n    显示 Svc1 (Svc1)\r\n\r\n继续?",
                                         L"重新启动服务", PromptIcon::Question, PromptButtons::YesNo, 2}));
    EXPECT_EQ(*sent_, (std::vector<std::string>{"stop Svc1", "stop Svc0", "start Svc0", "start Svc1"}));
    for (const wchar_t* name : {L"Svc0", L"Svc1"}) {
        EXPECT_EQ(api.Find(name)->state, DWORD{SERVICE_RUNNING}) << name;
        EXPECT_EQ(StateCell(name), SvcStateText(SERVICE_RUNNING)) << name;
    }
    EXPECT_FALSE(Form1TestSeam::Run(form).Active());

    // No: nothing sent.
    sent_->clear();
    prompter.answers = {PromptAnswer::No};
    ChooseFromRowMenu(form, 0, view.Cserv(kRestart));
    EXPECT_TRUE(sent_->empty());
}

// On the simulated Windows machine: nsi's running dependents (NlaSvc needs
// Dhcp as well) stop the deepest first and start again in start order, a
// slow one followed for minutes while its check point advances.
TEST_F(StateActionsFakeTest, RestartOnWindowsStartsDependentsInStartOrder) {
    LoadSimulatedWindows(api);
    FakeService& dhcp = *api.Find(L"Dhcp");
    dhcp.stopReadings = 100;  // over three minutes at 2 s a reading
    dhcp.waitHint = 20000;
    form.GetServiceList(-1);
    Sent();
    const ULONGLONG before = pacer.now;
    prompter.answers = {PromptAnswer::Yes};
    ChooseFromRowMenu(form, RowOf(form, L"nsi"), view.Cserv(kRestart));
    EXPECT_EQ(*sent_, (std::vector<std::string>{"stop NlaSvc", "stop Dhcp", "stop Dnscache", "stop iphlpsvc",
                                                "stop Wcmsvc", "stop nsi", "start nsi", "start Wcmsvc",
                                                "start iphlpsvc", "start Dnscache", "start Dhcp", "start NlaSvc"}));
    EXPECT_GT(pacer.now - before, 3u * 60 * 1000);
    ASSERT_EQ(prompter.shown.size(), 1u) << "the question, and no box after it";
    for (const wchar_t* name : {L"nsi", L"NlaSvc", L"Dhcp", L"Dnscache", L"iphlpsvc", L"Wcmsvc"}) {
        EXPECT_EQ(api.Find(name)->state, DWORD{SERVICE_RUNNING}) << name;
        EXPECT_EQ(StateCell(name), SvcStateText(SERVICE_RUNNING)) << name;
    }
    EXPECT_EQ(api.Find(L"netprofm")->state, DWORD{SERVICE_STOPPED}) << "stopped before, not this restart's";
}

// What does not go as asked is said once, at the end, in words that say
// where each service is left: a dependent that will not start again; a
// service that stopped advancing on its way to stopped (its dependents
// started again, it not restarted); a dependent that refuses to stop.
TEST_F(StateActionsFakeTest, ARestartThatCannotEndWhereItBeganSaysWhatIsLeft) {
    for (const wchar_t* name : {L"Svc0", L"Svc1", L"Svc2"}) api.Find(name)->state = SERVICE_RUNNING;
    api.Find(L"Svc1")->dependencies = {L"Svc0"};
    api.Find(L"Svc2")->dependencies = {L"Svc1"};
    form.GetServiceList(-1);

    api.Find(L"Svc2")->startError = ERROR_SERVICE_DISABLED;
    prompter.answers = {PromptAnswer::Yes, PromptAnswer::Ok};
    ChooseFromRowMenu(form, 0, view.Cserv(kRestart));
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1], (Prompt{L"Svc0 已重新启动。\r\n\r\n以下依赖服务没有再次启动:\r\n    显示 Svc2 (Svc2): " +
                                             SystemWords(ERROR_SERVICE_DISABLED),
                                         L"错误 不能完成请求", PromptIcon::Exclamation, PromptButtons::Ok, 1}));
    EXPECT_EQ(api.Find(L"Svc1")->state, DWORD{SERVICE_RUNNING});
    EXPECT_EQ(StateCell(L"Svc2"), L"停止  ");

    // The service itself hangs on its way to stopped.
    api.Find(L"Svc2")->startError = 0;
    api.Find(L"Svc2")->state = SERVICE_RUNNING;
    FakeService& hung = *api.Find(L"Svc0");
    hung.stopReadings = 3;
    hung.stoppedState = SERVICE_STOP_PENDING;
    hung.waitHint = 5000;
    prompter.shown.clear();
    prompter.answers = {PromptAnswer::Yes, PromptAnswer::Ok};
    ChooseFromRowMenu(form, 0, view.Cserv(kRestart));
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1].text,
              L"Svc0 没有停止, 也没有重新启动。\r\n该服务现在的状态: 正在停止 (在它预计的 5 秒内没有进展)。");
    for (const wchar_t* name : {L"Svc1", L"Svc2"}) EXPECT_EQ(api.Find(name)->state, DWORD{SERVICE_RUNNING}) << name;

    // A dependent that refuses to stop: nothing else stopped stays stopped.
    hung.state = SERVICE_RUNNING;
    hung.stopReadings = 0;
    hung.stoppedState = SERVICE_STOPPED;
    api.Find(L"Svc1")->controlsAccepted = 0;
    prompter.shown.clear();
    prompter.answers = {PromptAnswer::Yes, PromptAnswer::Ok};
    ChooseFromRowMenu(form, 0, view.Cserv(kRestart));
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1].text, L"Svc1 = 停止  \r\n" + SystemWords(ERROR_INVALID_SERVICE_CONTROL) +
                                          L"\r\n该服务不接受停止命令。\r\nSvc0 没有重新启动。");
    for (const wchar_t* name : {L"Svc0", L"Svc1", L"Svc2"})
        EXPECT_EQ(api.Find(name)->state, DWORD{SERVICE_RUNNING}) << name << " ends where it began";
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

// The uninstall question names the running services that need the
// service; Yes stops them first (the deepest first), so that the service
// stops and goes at once.
TEST_F(StateActionsFakeTest, UninstallNamesTheRunningDependentsAndStopsThemFirst) {
    for (const wchar_t* name : {L"Svc0", L"Svc1", L"Svc2"}) api.Find(name)->state = SERVICE_RUNNING;
    api.Find(L"Svc1")->dependencies = {L"Svc0"};
    api.Find(L"Svc2")->dependencies = {L"Svc1"};
    form.GetServiceList(-1);
    Sent();
    prompter.answers = {PromptAnswer::Yes};
    ChooseFromRowMenu(form, 0, view.Cserv(kUninstall));
    ASSERT_EQ(prompter.shown.size(), 1u) << "the question alone";
    EXPECT_EQ(prompter.shown[0].text, L"你确定要卸载此服务？\r\n\r\n显示 Svc0 (Svc0)\r\n\r\n以下正在运行的服务依赖于它, "
                                      L"将先停止, 卸载后它们无法再启动:\r\n    显示 Svc2 (Svc2)\r\n    显示 Svc1 (Svc1)"
                                      L"\r\n\r\n卸载前请备份当前服务\r\n\r\n\r\n继续?");
    EXPECT_EQ(*sent_, (std::vector<std::string>{"stop Svc2", "stop Svc1"}));
    EXPECT_EQ(api.Find(L"Svc0"), nullptr);
    EXPECT_EQ(RowOf(form, L"Svc0"), -1);
}

// A running service that will not stop (a dependent that refuses its own
// stop keeps it running: 1051) is only marked for deletion: the box says
// so and why, and its row, still listed, shows it.
TEST_F(StateActionsFakeTest, UninstallOfAServiceThatKeepsRunningSaysItIsOnlyMarked) {
    for (const wchar_t* name : {L"Svc0", L"Svc1"}) api.Find(name)->state = SERVICE_RUNNING;
    api.Find(L"Svc1")->dependencies = {L"Svc0"};
    api.Find(L"Svc1")->controlsAccepted = 0;
    form.GetServiceList(-1);
    prompter.answers = {PromptAnswer::Yes, PromptAnswer::Ok};
    ChooseFromRowMenu(form, 0, view.Cserv(kUninstall));
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1], (Prompt{L"Svc0\r\n已标记为删除, 在服务停止并重新启动计算机后移除\r\n\r\n它没有停止: " +
                                             SystemWords(ERROR_DEPENDENT_SERVICES_RUNNING) +
                                             L"\r\n以下依赖它的服务仍在运行:\r\n    显示 Svc1 (Svc1)",
                                         L"卸载服务", PromptIcon::Exclamation, PromptButtons::Ok, 1}));
    ASSERT_NE(api.Find(L"Svc0"), nullptr);
    EXPECT_TRUE(api.Find(L"Svc0")->markedForDelete);
    EXPECT_EQ(form.LastIndex(), 0) << "the service's row, still listed";
    EXPECT_EQ(StateCell(L"Svc0"), kMarkedForDeleteText);

    // Its security lets it be deleted, not stopped: marked, and why.
    FakeService guarded = MakeService(L"Guarded", SERVICE_WIN32_OWN_PROCESS, SERVICE_RUNNING);
    guarded.granted = DELETE | SERVICE_QUERY_STATUS | SERVICE_QUERY_CONFIG | SERVICE_ENUMERATE_DEPENDENTS;
    api.services.push_back(guarded);
    form.GetServiceList(-1);
    prompter.shown.clear();
    prompter.answers = {PromptAnswer::Yes, PromptAnswer::Ok};
    ChooseFromRowMenu(form, RowOf(form, L"Guarded"), view.Cserv(kUninstall));
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1].text, L"Guarded\r\n已标记为删除, 在服务停止并重新启动计算机后移除\r\n\r\n它没有停止: " +
                                          SystemWords(ERROR_ACCESS_DENIED) + L"\r\n" + kRefusedByServiceLine);
    EXPECT_EQ(StateCell(L"Guarded"), kMarkedForDeleteText);

    // Stopped, but held open by another program: kept, and said so.
    const SC_HANDLE manager = api.OpenSCManager(SC_MANAGER_CONNECT);
    const SC_HANDLE held = api.OpenService(manager, L"Svc3", SERVICE_QUERY_STATUS);
    prompter.shown.clear();
    prompter.answers = {PromptAnswer::Yes, PromptAnswer::Ok};
    ChooseFromRowMenu(form, RowOf(form, L"Svc3"), view.Cserv(kUninstall));
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1].text, L"Svc3\r\n已标记为删除, 在服务停止并重新启动计算机后移除\r\n\r\n"
                                      L"该服务现在的状态: 已停止。\r\n另一个程序仍打开着它, 关闭后即被移除。");
    EXPECT_EQ(StateCell(L"Svc3"), kMarkedForDeleteText);
    api.CloseServiceHandle(held);
    api.CloseServiceHandle(manager);
    EXPECT_EQ(api.Find(L"Svc3"), nullptr) << "gone with the last handle";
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
