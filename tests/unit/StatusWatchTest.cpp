// The status watch over the fake manager: which requests it keeps for which
// names, what it tells on a notice, and what it does when the manager
// refuses, reports a deletion, or a notice comes for a request just dropped,
// and what a listener that fails inside a notice leads to.
#include "service/StatusWatch.h"
#include "support/FakeScmApi.h"
#include "support/RecordingFailureReporter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace varnicle;
using namespace varnicle::test;

namespace {

using Told = std::vector<std::pair<std::wstring, std::int32_t>>;

struct StatusWatchTest : ::testing::Test {
    FakeScmApi api;
    Told told;
    StatusWatch watch{api, [this](const std::wstring& name, std::int32_t state) { told.emplace_back(name, state); }};

    void SetUp() override {
        api.services = {MakeService(L"A", SERVICE_WIN32_OWN_PROCESS, SERVICE_STOPPED),
                        MakeService(L"B", SERVICE_WIN32_OWN_PROCESS, SERVICE_RUNNING),
                        MakeService(L"C", SERVICE_WIN32_OWN_PROCESS, SERVICE_PAUSED)};
    }
    // Runs the notices queued to this thread, as the window's loop does.
    static void RunQueuedNotices() { SleepEx(0, TRUE); }
    void Change(const std::wstring& name, DWORD state) {
        api.Find(name)->state = state;
        api.Announce(name, 1u << (state - 1));
    }
};

}  // namespace

TEST_F(StatusWatchTest, FollowsExactlyTheNamesGivenAndTellsEachOnesStateOnce) {
    watch.Follow({L"A", L"B"});
    EXPECT_EQ(told, (Told{{L"A", SERVICE_STOPPED}, {L"B", SERVICE_RUNNING}}));
    EXPECT_EQ(api.PendingNotifications(), 2);

    told.clear();
    watch.Follow({L"B", L"C"});  // A leaves, B stays, C comes
    EXPECT_EQ(told, (Told{{L"C", SERVICE_PAUSED}}));
    EXPECT_EQ(api.PendingNotifications(), 2);
    EXPECT_EQ(api.OpenHandles(), 3);  // the manager and two services

    watch.Follow({});
    EXPECT_EQ(api.PendingNotifications(), 0);
    EXPECT_EQ(api.OpenHandles(), 0);
}

TEST_F(StatusWatchTest, EachChangeIsToldAndAskedForAgain) {
    watch.Follow({L"A"});
    told.clear();
    const DWORD steps[] = {SERVICE_START_PENDING, SERVICE_RUNNING, SERVICE_PAUSED, SERVICE_RUNNING, SERVICE_STOPPED};
    for (const DWORD state : steps) {
        Change(L"A", state);
        RunQueuedNotices();
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), (std::pair<std::wstring, std::int32_t>{L"A", static_cast<std::int32_t>(state)}));
        EXPECT_EQ(api.PendingNotifications(), 1) << "asked again after " << state;
    }
    EXPECT_EQ(told.size(), std::size(steps));
}

// A manager that notices at once when the service already is in an asked
// state would call back forever if the state last seen were asked for.
TEST_F(StatusWatchTest, TheStateLastSeenIsNotAskedFor) {
    watch.Follow({L"B"});
    EXPECT_EQ(api.Announce(L"B", SERVICE_NOTIFY_RUNNING), 0);
    EXPECT_EQ(api.Announce(L"B", SERVICE_NOTIFY_STOPPED), 1);
}

TEST_F(StatusWatchTest, DeletionOrGoneServicesAreToldAsStateZeroAndLetGo) {
    struct Case {
        const char* what;
        DWORD triggered;
        DWORD status;
    };
    const Case cases[] = {{"delete pending", SERVICE_NOTIFY_DELETE_PENDING, ERROR_SUCCESS},
                          {"marked for delete", SERVICE_NOTIFY_STOPPED, ERROR_SERVICE_MARKED_FOR_DELETE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        api.Find(L"B")->state = SERVICE_RUNNING;
        watch.Follow({L"A", L"B"});
        told.clear();
        api.Find(L"B")->state = SERVICE_STOPPED;
        ASSERT_EQ(api.Announce(L"B", c.triggered, c.status), 1);
        RunQueuedNotices();
        EXPECT_EQ(told, (Told{{L"B", 0}}));
        EXPECT_EQ(watch.Count(), 1u);
        EXPECT_EQ(api.OpenHandles(), 2) << "the deleted service's handle is closed, so the manager can let it go";
        watch.Follow({});
    }
    // A service gone before it could be opened is told the same way.
    told.clear();
    watch.Follow({L"Gone"});
    EXPECT_EQ(told, (Told{{L"Gone", 0}}));
    EXPECT_EQ(api.OpenHandles(), 0);
}

TEST_F(StatusWatchTest, RefusalsLeaveTheServiceUnfollowedWithNothingOpen) {
    struct Case {
        const char* what;
        DWORD FakeService::*field;  // an OpenService refusal, or none
        DWORD notifyError;
    };
    const Case cases[] = {{"open refused", &FakeService::openError, 0},
                          {"request refused", nullptr, ERROR_CALL_NOT_IMPLEMENTED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.field) api.Find(L"A")->*c.field = ERROR_ACCESS_DENIED;
        api.notifyError = c.notifyError;
        told.clear();
        watch.Follow({L"A"});
        EXPECT_TRUE(told.empty());
        EXPECT_EQ(watch.Count(), 0u);
        EXPECT_EQ(api.OpenHandles(), 0);
        if (c.field) api.Find(L"A")->*c.field = 0;
    }
}

TEST_F(StatusWatchTest, RefusedRenewalEndsTheFollowingAfterTellingTheChange) {
    watch.Follow({L"A"});
    told.clear();
    api.notifyError = ERROR_NOT_ENOUGH_MEMORY;
    Change(L"A", SERVICE_RUNNING);
    RunQueuedNotices();
    EXPECT_EQ(told, (Told{{L"A", SERVICE_RUNNING}}));
    EXPECT_EQ(watch.Count(), 0u);
    EXPECT_EQ(api.OpenHandles(), 0);
}

// A notice already queued when its request is dropped (or its watch ends)
// reaches a block that is still there and tells nothing.
TEST_F(StatusWatchTest, NoticeQueuedBeforeTheRequestWasDroppedTellsNothing) {
    Told late;
    {
        StatusWatch shortLived{api, [&](const std::wstring& name, std::int32_t state) { late.emplace_back(name, state); }};
        shortLived.Follow({L"A", L"B"});
        late.clear();
        Change(L"A", SERVICE_RUNNING);  // queued, not run yet
        shortLived.Follow({L"B"});
        Change(L"B", SERVICE_STOPPED);  // queued, not run yet
    }
    RunQueuedNotices();
    EXPECT_TRUE(late.empty());
    EXPECT_EQ(api.OpenHandles(), 0);
}

// A listener that fails inside the notice (an asynchronous procedure call,
// which nothing may leave) is said through the failure port, naming the
// service; the service stays followed and its next change is told.
TEST_F(StatusWatchTest, AFailingListenerIsSaidAndTheServiceStaysFollowed) {
    const RecordingFailureReporter reporter;
    bool fail = false;
    Told seen;
    StatusWatch failing{api, [&](const std::wstring& name, std::int32_t state) {
                            if (fail) throw std::runtime_error("listener");
                            seen.emplace_back(name, state);
                        }};
    failing.Follow({L"A"});
    fail = true;
    Change(L"A", SERVICE_RUNNING);
    RunQueuedNotices();
    const auto failures = reporter.Failures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].where, L"服务状态通知的处理 (A)");
    EXPECT_EQ(failures[0].what, L"listener");
    EXPECT_EQ(failing.Count(), 1u);

    fail = false;
    Change(L"A", SERVICE_STOPPED);
    RunQueuedNotices();
    EXPECT_EQ(seen.back(), (std::pair<std::wstring, std::int32_t>{L"A", SERVICE_STOPPED}));
}
