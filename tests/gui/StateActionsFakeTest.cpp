// Service actions over the fake manager, for what the real one will not
// show on demand: a service that never reaches the aimed state (the run
// gives up after 31 polls), the selection checks and the menu's road.
#include "mainwindow/Form1.h"
#include "service/SvcCodes.h"
#include "support/FakeScmApi.h"
#include "support/RecordingPrompter.h"
#include "TableDriving.h"

#include <gtest/gtest.h>

using namespace varnicle;
using namespace varnicle::test;

namespace {

struct StateActionsFakeTest : ::testing::Test {
    FakeScmApi api;
    RecordingPrompter prompter;
    NTServiceControl services{api, prompter};
    Form1 form{services, prompter};

    void SetUp() override {
        for (int i = 0; i < 4; ++i) api.services.push_back(MakeService(L"Svc" + std::to_wstring(i)));
        form.Create();
        form.Show();
        form.Timer2.SetInterval(0);  // ticks are driven by the test
        form.GetServiceList(-1);
    }
    void Poll(int times) {
        for (int i = 0; i < times; ++i) form.Timer2.Tick();
    }
    void MenuCommand(const ui::MenuItem& item) {
        SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(item.Id(), 0), 0);
    }
};

}  // namespace

TEST_F(StateActionsFakeTest, RunThatNeverReachesTheStateGivesUpAfter31Polls) {
    SelectRow(form, 1);
    Click(form.Command2);  // no entry chosen: starts
    EXPECT_EQ(api.Find(L"Svc1")->state, DWORD{SERVICE_RUNNING});
    api.Find(L"Svc1")->state = SERVICE_STOPPED;  // the start failed afterwards
    EXPECT_TRUE(form.Timer2.Enabled());
    Poll(30);
    EXPECT_TRUE(form.Timer2.Enabled());
    EXPECT_EQ(form.PollCount, 30);
    Poll(1);
    EXPECT_FALSE(form.Timer2.Enabled());
    EXPECT_EQ(form.PollCount, 0);
    EXPECT_EQ(form.List1[4].List(1), L"停止  ");

    // The next run counts from 0 again, and ends when the state is reached.
    api.Find(L"Svc1")->state = SERVICE_RUNNING;
    form.ChangeSvcState(1, L"Svc1");
    api.Find(L"Svc1")->state = SERVICE_STOP_PENDING;
    Poll(5);
    EXPECT_EQ(form.PollCount, 5);
    api.Find(L"Svc1")->state = SERVICE_STOPPED;
    Poll(1);
    EXPECT_FALSE(form.Timer2.Enabled());
    EXPECT_EQ(form.PollCount, 0);
}

TEST_F(StateActionsFakeTest, SecondCommandWhilePollingKeepsTheCount) {
    SelectRow(form, 0);
    form.ChangeSvcState(0, L"Svc0");
    api.Find(L"Svc0")->state = SERVICE_START_PENDING;
    Poll(10);
    SelectRow(form, 2);
    form.ChangeSvcState(0, L"Svc2");
    EXPECT_EQ(form.ActionSvc, L"Svc2");
    EXPECT_EQ(form.ActionRow, 2);
    EXPECT_EQ(form.PollCount, 10);
    EXPECT_TRUE(form.Timer2.Enabled());
    Poll(1);  // Svc2 is running: the run ends on its row
    EXPECT_FALSE(form.Timer2.Enabled());
    EXPECT_EQ(form.List1[4].List(2), L"运行  ");
}

TEST_F(StateActionsFakeTest, NothingIsSentWithoutASelectedRow) {
    for (int action : {0, 4}) {
        form.Combo3.SetListIndex(action);
        Click(form.Command2);
    }
    MenuCommand(*form.Cserv[1]);
    ASSERT_EQ(prompter.shown.size(), 3u);
    for (const Prompt& box : prompter.shown)
        EXPECT_EQ(box, (Prompt{L"请选择应用服务", L"提示", PromptIcon::Information, PromptButtons::Ok, 1}));
    EXPECT_EQ(api.CallCount("StartService") + api.CallCount("ControlService") + api.CallCount("DeleteService"), 0);
}

TEST_F(StateActionsFakeTest, MenuItemsActByTheirIndex) {
    api.Find(L"Svc2")->state = SERVICE_RUNNING;
    form.GetServiceList(2);
    SelectRow(form, 2);
    MenuCommand(*form.Cserv[2]);
    EXPECT_EQ(api.Find(L"Svc2")->state, DWORD{SERVICE_PAUSED});
    EXPECT_EQ(form.ExpectedState, SERVICE_PAUSED);
    MenuCommand(*form.Cserv[1]);
    EXPECT_EQ(api.Find(L"Svc2")->state, DWORD{SERVICE_STOPPED});
    // The menu leaves the action box and its button alone.
    EXPECT_EQ(form.Command2.Text(), L"启动服务");
    EXPECT_EQ(form.Combo3.ListIndex(), -1);
}

TEST_F(StateActionsFakeTest, UninstallOfTheFirstRowLeavesNoneSelected) {
    SelectRow(form, 0);
    MenuCommand(*form.Cserv[4]);
    EXPECT_EQ(api.Find(L"Svc0"), nullptr);
    EXPECT_EQ(form.List1[1].List(0), L"Svc1");
    EXPECT_EQ(form.LastIndex(), -1);

    // A refused uninstall names the state text of code 0.
    api.Find(L"Svc1")->openError = ERROR_ACCESS_DENIED;
    SelectRow(form, 0);
    MenuCommand(*form.Cserv[4]);
    ASSERT_EQ(prompter.shown.size(), 3u);  // two questions, one refusal
    EXPECT_EQ(prompter.shown[2].text, L"Svc1 = 未知  0\r\n" + SvcErrorText(ERROR_ACCESS_DENIED));
}
