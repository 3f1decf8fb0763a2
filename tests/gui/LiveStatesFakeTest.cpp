// Live state cells over the fake manager, for what the real one will not
// show on demand: a deletion notice, refused requests, a client the manager
// says lags behind, drivers (which give no notices on Windows); and which
// rows hold a request as the table scrolls and the window closes.
#include "ProfileWindowFixture.h"
#include "service/StatusWatch.h"
#include "service/SvcCodes.h"
#include "TableDriving.h"
#include "TableFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace varnicle;
using namespace varnicle::test;

namespace {

struct LiveStatesFakeTest : TableTest {
    void SetUp() override {
        for (int i = 10; i < 50; ++i) api.services.push_back(MakeService(L"Svc" + std::to_wstring(i)));
        TableTest::SetUp();
        form.FollowStates();
        form.GetServiceList(-1);
    }
    std::wstring StateCell(int row) const { return form.Table().List1[4].List(row); }
    int InView() const { return static_cast<int>(form.Table().NamesInView().size()); }
};

}  // namespace

TEST_F(LiveStatesFakeTest, DeletionNoticeShowsTheMarkedStateUntilTheReloadDropsTheRow) {
    struct Case {
        const char* what;
        DWORD triggered;
        DWORD status;
    };
    const Case cases[] = {{"delete pending", SERVICE_NOTIFY_DELETE_PENDING, ERROR_SUCCESS},
                          {"marked for delete", SERVICE_NOTIFY_RUNNING, ERROR_SERVICE_MARKED_FOR_DELETE}};
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring name = form.Table().Cell(row, 1);
        const int followed = api.PendingNotifications();
        ASSERT_EQ(api.Announce(name, c.triggered, c.status), 1);
        EXPECT_TRUE(PumpUntil([&] { return StateCell(row) == std::wstring(kMarkedForDeleteText); }));
        EXPECT_EQ(form.Table().Cell(row, 1), name) << "the row stays";
        EXPECT_EQ(api.PendingNotifications(), followed - 1) << "not asked for again";
        ++row;
    }
    api.Remove(form.Table().Cell(1, 1));
    api.Remove(form.Table().Cell(2, 1));
    form.GetServiceList(-1);
    EXPECT_EQ(form.Table().RowCount(), 38);
    EXPECT_NE(StateCell(1), std::wstring(kMarkedForDeleteText));
}

TEST_F(LiveStatesFakeTest, RefusedRequestsLeaveTheRowsAsReadAndNothingOpen) {
    api.notifyError = ERROR_ACCESS_DENIED;
    form.GetServiceList(-1);
    EXPECT_EQ(api.PendingNotifications(), 0);
    EXPECT_EQ(api.OpenHandles(), 0);
    api.Find(L"Svc10")->state = SERVICE_RUNNING;
    Pump(100);
    EXPECT_EQ(StateCell(0), L"停止  ");
}

TEST_F(LiveStatesFakeTest, OnlyTheRowsInViewHoldARequestAndClosingEndsThemAll) {
    ASSERT_GT(InView(), 0);
    ASSERT_LT(InView(), form.Table().RowCount());
    EXPECT_EQ(api.PendingNotifications(), InView());

    form.Table().List1[1].SetTopIndex(30);
    ASSERT_TRUE(PumpUntil([&] { return form.Table().List1[4].TopIndex() == form.Table().List1[1].TopIndex(); }));
    Pump(100);
    EXPECT_EQ(api.PendingNotifications(), InView());
    const std::wstring last = form.Table().Cell(form.Table().RowCount() - 1, 1);
    api.Find(last)->state = SERVICE_RUNNING;
    EXPECT_EQ(api.Announce(last, SERVICE_NOTIFY_RUNNING), 1) << "the last row came into view";
    EXPECT_TRUE(PumpUntil([&] { return StateCell(form.Table().RowCount() - 1) == L"运行  "; }));

    form.Close();
    EXPECT_EQ(api.PendingNotifications(), 0);
    EXPECT_EQ(api.OpenHandles(), 0);
}

// A run that hides the table follows nothing while it is hidden (its reloads
// included), and the rows in view again once it shows.
TEST_F(LiveStatesFakeTest, ARunThatHidesTheTableFollowsNothingUntilItShowsAgain) {
    const int requestsBefore = api.CallCount("NotifyServiceStatusChange");
    form.ApplyProfile(L"C:\\no such folder\\no such profile.ini");
    TakeReport(form);
    // Only the requests made once the table showed again: none for either
    // of the run's two reloads behind the hidden table.
    EXPECT_EQ(api.CallCount("NotifyServiceStatusChange") - requestsBefore, InView());
    EXPECT_EQ(api.PendingNotifications(), InView());
    EXPECT_GT(InView(), 0);
}

// The manager says this client lags (it dropped notices): the window connects
// again, asks for every row in view anew, and each row shows its service's
// state as it is now, the changes no notice told included.
TEST_F(LiveStatesFakeTest, ALaggingClientReconnectsAndTheRowsInViewShowTheirStatesNow) {
    const std::vector<std::wstring> names = form.Table().NamesInView();
    ASSERT_GE(names.size(), 3u);
    const int connections = api.CallCount("OpenSCManager");
    for (const std::wstring& name : names) api.Find(name)->state = SERVICE_RUNNING;
    ASSERT_EQ(api.Announce(names[0], SERVICE_NOTIFY_RUNNING, StatusWatch::kClientLagging), 1);
    EXPECT_TRUE(PumpUntil([&] {
        return std::all_of(names.begin(), names.end(),
                           [&](const std::wstring& name) { return StateCell(RowOf(form, name)) == L"运行  "; });
    }));
    EXPECT_EQ(api.CallCount("OpenSCManager"), connections + 1);
    EXPECT_EQ(api.PendingNotifications(), InView());
    EXPECT_EQ(api.OpenHandles(), InView() + 1) << "the old connection is closed";
}

// A driver gives no notices: its row in view follows the driver's state by
// the window's poll, without a reload.
TEST_F(LiveStatesFakeTest, ADriverRowInViewFollowsItsStateByThePoll) {
    api.services.insert(api.services.begin() + 1, MakeService(L"Drv", SERVICE_KERNEL_DRIVER, SERVICE_STOPPED));
    form.GetServiceList(-1);
    const int row = RowOf(form, L"Drv");
    ASSERT_GE(row, 0);
    form.Table().List1[1].SetTopIndex(row);
    ASSERT_TRUE(PumpUntil([&] { return form.Table().RowInView(L"Drv") >= 0 && api.PendingNotifications() == InView() - 1; }))
        << "every row in view but the driver holds a request";
    form.Table().List1[2].SetList(row, L"marker");  // a reload would put the description back
    ASSERT_EQ(StateCell(row), L"停止  ");

    api.Find(L"Drv")->state = SERVICE_RUNNING;
    EXPECT_EQ(api.Announce(L"Drv", SERVICE_NOTIFY_RUNNING), 0);
    EXPECT_TRUE(PumpUntil([&] { return StateCell(row) == L"运行  "; }, 5000));
    EXPECT_EQ(form.Table().List1[2].List(row), L"marker");
}
