// The state cells of the rows in view follow their services on Wine's real
// manager: the project's test service is started, paused, stopped (or stops
// by itself) through the manager's API, not through the window, and its cell
// changes without a reload, also after it left the view and came back; the
// window's closing and a reload let go of every service.
#include "WindowFixture.h"
#include "support/ServiceFixture.h"
#include "TableDriving.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace varnicle;
using namespace varnicle::test;

namespace {

TestServiceOptions ExitingAfter(DWORD ms) {
    TestServiceOptions options;
    options.arguments = {L"--exit-after=" + std::to_wstring(ms)};
    return options;
}

// Made before the window, so deleted after it: the manager keeps a
// deleted service while the window still holds a handle to it.
struct ServicesMadeBeforeTheWindow : OverRecordedRealManager {
    ScopedTestService service;
    ScopedTestService selfStopping{ExitingAfter(1500)};
};

struct LiveStatesRealTest : WindowFixture<ServicesMadeBeforeTheWindow> {
    static void SetUpTestSuite() { RemoveLeftoverTestServices(); }

    void SetUp() override {
        form.Create();
        form.FollowStates();
        form.Show();
        form.GetServiceList(-1);
    }

    std::wstring StateCell(const std::wstring& name) const {
        const int row = RowOf(form, name);
        return row < 0 ? std::wstring() : form.Table().List1[4].List(row);
    }
    bool InView(const std::wstring& name) const {
        const auto names = form.Table().NamesInView();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // Scrolls the name column as the user's wheel does; the table's tick
    // brings the other columns along.
    void ScrollTo(int row) {
        form.Table().List1[1].SetTopIndex(row);
        Pump(200);
    }
    bool CellShows(const std::wstring& name, const std::wstring& text) {
        return PumpUntil([&] { return StateCell(name) == text; }, 8000);
    }
    // 0 starts the service; anything else is a control code.
    static void Send(const ScopedTestService& target, DWORD control) {
        const ScmHandle handle = target.Open(SERVICE_START | SERVICE_STOP | SERVICE_PAUSE_CONTINUE);
        ASSERT_TRUE(handle);
        SERVICE_STATUS status{};
        ASSERT_TRUE(control == 0 ? StartServiceW(handle.get(), 0, nullptr) : ControlService(handle.get(), control, &status))
            << "error " << GetLastError();
    }
};

}  // namespace

TEST_F(LiveStatesRealTest, ChangesMadeElsewhereReachTheCellWithoutAReload) {
    const int row = RowOf(form, service.Name());
    ASSERT_GE(row, 0);
    ScrollTo(row);
    ASSERT_TRUE(InView(service.Name()));
    // A reload would put the description back.
    form.Table().List1[2].SetList(row, L"marker");
    struct Step {
        DWORD control;
        const wchar_t* text;
    };
    const Step steps[] = {{0, L"运行  "},
                          {SERVICE_CONTROL_PAUSE, L"暂停  "},
                          {SERVICE_CONTROL_CONTINUE, L"运行  "},
                          {SERVICE_CONTROL_STOP, L"停止  "}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.control);
        Send(service, step.control);
        EXPECT_TRUE(CellShows(service.Name(), step.text)) << "the cell shows " << testing::PrintToString(StateCell(service.Name()));
    }
    EXPECT_EQ(form.Table().List1[2].List(row), L"marker");
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(LiveStatesRealTest, ServiceThatStopsByItselfShowsStopped) {
    ScrollTo(RowOf(form, selfStopping.Name()));
    ASSERT_TRUE(InView(selfStopping.Name()));
    Send(selfStopping, 0);
    EXPECT_TRUE(CellShows(selfStopping.Name(), L"运行  "));
    EXPECT_TRUE(CellShows(selfStopping.Name(), L"停止  "));
}

TEST_F(LiveStatesRealTest, ServiceScrolledOutOfViewAndBackIsFollowedAgain) {
    const int row = RowOf(form, service.Name());
    ASSERT_GE(row, 0);
    ScrollTo(0);
    ASSERT_FALSE(InView(service.Name())) << "the table is too short for this test";
    // One request, so one open service handle, per row in view.
    EXPECT_EQ(api.OpenServiceHandles(), static_cast<int>(form.Table().NamesInView().size()));

    Send(service, 0);  // out of view
    ASSERT_TRUE(WaitForState(service.Name(), SERVICE_RUNNING, 8000));
    ScrollTo(row);
    ASSERT_TRUE(InView(service.Name()));
    EXPECT_TRUE(CellShows(service.Name(), L"运行  ")) << "read again when it came back";
    EXPECT_EQ(api.OpenServiceHandles(), static_cast<int>(form.Table().NamesInView().size()));
    Send(service, SERVICE_CONTROL_STOP);
    EXPECT_TRUE(CellShows(service.Name(), L"停止  "));
}

TEST_F(LiveStatesRealTest, ClosingTheWindowLetsGoOfEveryService) {
    ScrollTo(RowOf(form, service.Name()));
    ASSERT_GT(api.OpenServiceHandles(), 0);
    form.Close();
    // A request cannot outlive its handle.
    EXPECT_EQ(api.OpenServiceHandles(), 0);
}

// The window's own uninstall reloads the table: the followed service is let
// go first, or the manager would keep the deleted service and list it.
TEST_F(LiveStatesRealTest, UninstalledServiceInViewLeavesTheTable) {
    const int row = RowOf(form, service.Name());
    ScrollTo(row);
    ASSERT_TRUE(InView(service.Name()));
    SelectRow(form, row);
    prompter.answers = {PromptAnswer::Yes};
    view.Combo3().SetListIndex(4);
    Click(view.Command2());
    EXPECT_EQ(RowOf(form, service.Name()), -1);
    EXPECT_TRUE(PumpUntil([&] { return OpenServiceError(service.Name()) == ERROR_SERVICE_DOES_NOT_EXIST; }));
}
