// The status watch over the fake manager: which requests it keeps for which
// names, what it tells on a notice, and what it does when the manager
// refuses, reports a deletion, or a notice comes for a request just dropped,
// and what a listener that fails inside a notice leads to. The callback only
// queues and wakes (the fake fails any test whose callback calls the
// manager); the drain does the rest. A lagging client connects again;
// drivers, which give no notices, are polled.
#include "service/StatusWatch.h"
#include "support/FakeScmApi.h"
#include "support/RecordingFailureReporter.h"

#include <gtest/gtest.h>

#include <map>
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
    int wakes = 0;
    StatusWatch watch{api, [this](const std::wstring& name, std::int32_t state) { told.emplace_back(name, state); },
                      [this] { ++wakes; }};

    void SetUp() override {
        api.services = {MakeService(L"A", SERVICE_WIN32_OWN_PROCESS, SERVICE_STOPPED),
                        MakeService(L"B", SERVICE_WIN32_OWN_PROCESS, SERVICE_RUNNING),
                        MakeService(L"C", SERVICE_WIN32_OWN_PROCESS, SERVICE_PAUSED)};
    }
    // Runs the notices queued to this thread, as the window's loop does, and
    // the drain their wake asks for.
    void RunQueuedNotices() { RunQueuedNotices(watch); }
    static void RunQueuedNotices(StatusWatch& target) {
        SleepEx(0, TRUE);
        target.Drain();
    }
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
    RunQueuedNotices(failing);
    const auto failures = reporter.Failures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].where, L"服务状态通知的处理 (A)");
    EXPECT_EQ(failures[0].what, L"listener");
    EXPECT_EQ(failing.Count(), 1u);

    fail = false;
    Change(L"A", SERVICE_STOPPED);
    RunQueuedNotices(failing);
    EXPECT_EQ(seen.back(), (std::pair<std::wstring, std::int32_t>{L"A", SERVICE_STOPPED}));
}

// The callback copies the notice and wakes; nothing is told and nothing
// asked of the manager until the thread drains, outside the callback.
TEST_F(StatusWatchTest, TheCallbackOnlyQueuesAndWakesTheDrainDoesTheRest) {
    watch.Follow({L"A", L"B"});
    told.clear();
    const size_t callsBefore = api.calls.size();
    Change(L"A", SERVICE_RUNNING);
    Change(L"B", SERVICE_STOPPED);
    SleepEx(0, TRUE);
    EXPECT_EQ(wakes, 2);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(api.calls.size(), callsBefore);
    EXPECT_EQ(api.PendingNotifications(), 0);

    watch.Drain();
    EXPECT_EQ(told, (Told{{L"A", SERVICE_RUNNING}, {L"B", SERVICE_STOPPED}}));
    EXPECT_EQ(api.PendingNotifications(), 2) << "asked again by the drain";
    told.clear();
    watch.Drain();
    EXPECT_TRUE(told.empty()) << "each notice is drained once";
}

// A notice queued for a request that was dropped, or dropped and asked anew
// for the same service, before the drain is not applied to anything.
TEST_F(StatusWatchTest, NoticeQueuedForARequestEndedBeforeTheDrainIsLeftAlone) {
    struct Case {
        const char* what;
        std::vector<std::wstring> followedAtDrain;
    };
    const Case cases[] = {{"dropped", {L"B"}}, {"dropped and followed anew", {L"A", L"B"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        api.Find(L"A")->state = SERVICE_STOPPED;
        watch.Follow({L"A", L"B"});
        Change(L"A", SERVICE_RUNNING);
        SleepEx(0, TRUE);  // queued, not drained
        watch.Follow({L"B"});
        watch.Follow(c.followedAtDrain);
        told.clear();
        const int requests = api.CallCount("NotifyServiceStatusChange");
        watch.Drain();
        EXPECT_TRUE(told.empty());
        EXPECT_EQ(api.CallCount("NotifyServiceStatusChange"), requests);
        EXPECT_EQ(api.PendingNotifications(), static_cast<int>(c.followedAtDrain.size()));
        // The request made anew follows on.
        if (c.followedAtDrain.size() == 2) {
            Change(L"A", SERVICE_STOPPED);
            RunQueuedNotices();
            EXPECT_EQ(told, (Told{{L"A", SERVICE_STOPPED}}));
        }
        watch.Follow({});
    }
}

// ERROR_SERVICE_NOTIFY_CLIENT_LAGGING, from a notice or from a request: the
// connection is closed and made anew, every followed service asked for again
// and its current state told, missed changes included.
TEST_F(StatusWatchTest, ALaggingClientConnectsAgainAndAsksForEveryServiceAnew) {
    enum class Where { Notice, Renewal, FirstRequest };
    const std::pair<const char*, Where> cases[] = {
        {"in a notice", Where::Notice}, {"renewing a request", Where::Renewal}, {"asking first", Where::FirstRequest}};
    for (const auto& [what, where] : cases) {
        SCOPED_TRACE(what);
        api.Find(L"A")->state = SERVICE_STOPPED;
        api.Find(L"B")->state = SERVICE_RUNNING;
        api.Find(L"C")->state = SERVICE_PAUSED;
        watch.Follow({L"A", L"B"});
        const int connections = api.CallCount("OpenSCManager");
        told.clear();
        // Missed: the manager told nothing of these.
        api.Find(L"B")->state = SERVICE_STOPPED;
        api.Find(L"C")->state = SERVICE_RUNNING;
        api.Find(L"A")->state = SERVICE_RUNNING;  // the notice's, but the drain reads it anew
        if (where != Where::Notice) api.notifyErrorOnce = StatusWatch::kClientLagging;
        if (where != Where::FirstRequest) {
            const DWORD status = where == Where::Notice ? StatusWatch::kClientLagging : ERROR_SUCCESS;
            ASSERT_EQ(api.Announce(L"A", SERVICE_NOTIFY_RUNNING, status), 1);
            RunQueuedNotices();
        }
        watch.Follow({L"A", L"B", L"C"});  // asking first: C's request is refused
        EXPECT_EQ(api.CallCount("OpenSCManager"), connections + 1);
        EXPECT_FALSE(api.closedManagerBeforeService);
        EXPECT_EQ(watch.Count(), 3u);
        EXPECT_EQ(api.PendingNotifications(), 3);
        EXPECT_EQ(api.OpenHandles(), 4) << "one connection and three services";
        // The states as they are now, whatever else came before.
        std::map<std::wstring, std::int32_t> last;
        for (const auto& [name, state] : told) last[name] = state;
        EXPECT_EQ(last, (std::map<std::wstring, std::int32_t>{
                            {L"A", SERVICE_RUNNING}, {L"B", SERVICE_STOPPED}, {L"C", SERVICE_RUNNING}}));
        watch.Follow({});
        EXPECT_EQ(api.OpenHandles(), 0);
    }
}

// Drivers give no notices: a followed driver holds no request, and Poll
// tells its changes, once each, and its deletion.
TEST_F(StatusWatchTest, DriversAreFollowedByPolling) {
    api.services.push_back(MakeService(L"Drv", SERVICE_KERNEL_DRIVER, SERVICE_STOPPED));
    watch.Follow({L"A", L"Drv"});
    EXPECT_EQ(told, (Told{{L"A", SERVICE_STOPPED}, {L"Drv", SERVICE_STOPPED}}));
    EXPECT_EQ(watch.Count(), 2u);
    EXPECT_EQ(watch.Polled(), 1u);
    EXPECT_EQ(api.PendingNotifications(), 1) << "no request for the driver";

    told.clear();
    watch.Poll();
    EXPECT_TRUE(told.empty()) << "unchanged";
    api.Find(L"Drv")->state = SERVICE_RUNNING;
    api.Find(L"A")->state = SERVICE_RUNNING;  // told by its notice, not by Poll
    watch.Poll();
    EXPECT_EQ(told, (Told{{L"Drv", SERVICE_RUNNING}}));

    told.clear();
    api.Remove(L"Drv");
    watch.Poll();
    EXPECT_EQ(told, (Told{{L"Drv", 0}}));
    EXPECT_EQ(watch.Polled(), 0u);
    EXPECT_EQ(api.OpenHandles(), 2) << "the driver's handle is closed";
}

// A request let go of may have its notice queued already: the notice's
// callback runs (and ignores it) while the request is let go of, before its
// block is freed, and never afterwards.
TEST_F(StatusWatchTest, ANoticeQueuedForARequestLetGoOfRunsBeforeItsBlockGoes) {
    watch.Follow({L"A", L"B"});
    told.clear();
    const int wakesBefore = wakes;
    Change(L"A", SERVICE_RUNNING);
    ASSERT_EQ(api.UndeliveredNotices(), 1);
    watch.Follow({L"B"});
    EXPECT_EQ(api.UndeliveredNotices(), 0) << "delivered while A was let go of";
    EXPECT_EQ(wakes, wakesBefore) << "to no registration";
    SleepEx(0, TRUE);
    watch.Drain();
    EXPECT_TRUE(told.empty());
}
