// The commands over the fake manager: the exact access each asks for, the
// request it sends, the order in which it closes, and refusals at each step;
// an uninstall that keeps what its stop did and says when the service is
// only marked for deletion.
#include "service/NTServiceControl.h"
#include "support/FakeScmApi.h"
#include "support/RecordingPrompter.h"
#include "support/RecordingScmApi.h"
#include "support/TestPacers.h"

#include <gtest/gtest.h>

#include <functional>

using namespace varnicle;
using namespace varnicle::test;

namespace {

using Strings = std::vector<std::string>;

struct CommandsTest : ::testing::Test {
    FakeScmApi fake;
    RecordingScmApi api{fake};
    RecordingPrompter prompter;
    NTServiceControl control{api};

    void TearDown() override {
        EXPECT_EQ(fake.OpenHandles(), 0);
        EXPECT_FALSE(fake.closedManagerBeforeService);
        EXPECT_TRUE(prompter.shown.empty());  // commands show nothing
    }
};

struct CommandCase {
    const char* label;
    std::function<std::int32_t(NTServiceControl&, const std::wstring&)> run;
    DWORD stateBefore;
    std::string access;
    Strings requests;
};

const CommandCase kCommands[] = {
    {"start", [](NTServiceControl& c, const std::wstring& n) { return c.StartSvc(n); }, SERVICE_STOPPED, "16",
     {"StartService"}},
    {"stop", [](NTServiceControl& c, const std::wstring& n) { return c.StopSvc(n); }, SERVICE_RUNNING, "32",
     {"ControlService 1"}},
    {"pause", [](NTServiceControl& c, const std::wstring& n) { return c.PauseSvc(n); }, SERVICE_RUNNING, "64",
     {"ControlService 2"}},
    {"continue", [](NTServiceControl& c, const std::wstring& n) { return c.ContinueSvc(n); }, SERVICE_PAUSED, "64",
     {"ControlService 3"}},
    {"uninstall", [](NTServiceControl& c, const std::wstring& n) { return c.Uninstall(n).code; }, SERVICE_RUNNING,
     "65572", {"ControlService 1", "DeleteService"}},
    {"config", [](NTServiceControl& c, const std::wstring& n) { return c.SetSvcConfig(n, -1, 2, -1, 0); },
     SERVICE_STOPPED, "2", {"ChangeServiceConfig -1 2 -1 notag"}},
};

}  // namespace

TEST_F(CommandsTest, EachCommandAsksForItsAccessAndClosesTheServiceFirst) {
    for (const CommandCase& c : kCommands) {
        SCOPED_TRACE(c.label);
        fake.services = {MakeService(L"Svc", SERVICE_WIN32_OWN_PROCESS, c.stateBefore)};
        api.calls.clear();
        EXPECT_EQ(c.run(control, L"Svc"), 0);
        Strings expected{"OpenSCManager 1", "OpenService Svc " + c.access};
        expected.insert(expected.end(), c.requests.begin(), c.requests.end());
        expected.insert(expected.end(), {"Close service", "Close manager"});
        EXPECT_EQ(api.calls, expected);
    }
}

TEST_F(CommandsTest, RefusalAtEachStepComesBackAsItsCode) {
    for (const CommandCase& c : kCommands) {
        SCOPED_TRACE(c.label);
        fake.services = {MakeService(L"Svc", SERVICE_WIN32_OWN_PROCESS, c.stateBefore)};

        fake.openManagerError = ERROR_ACCESS_DENIED;
        api.calls.clear();
        EXPECT_EQ(c.run(control, L"Svc"), 5);
        EXPECT_EQ(api.calls, Strings{"OpenSCManager 1"});  // nothing to close
        fake.openManagerError = 0;

        api.calls.clear();
        EXPECT_EQ(c.run(control, L"Nowhere"), 1060);
        EXPECT_EQ(api.calls, (Strings{"OpenSCManager 1", "OpenService Nowhere " + c.access, "Close manager"}));

        fake.services[0].openError = ERROR_ACCESS_DENIED;
        EXPECT_EQ(c.run(control, L"Svc"), 5);
    }
}

TEST_F(CommandsTest, RefusedRequestGivesTheManagersCodeAndChangesNothing) {
    fake.services = {MakeService(L"Stopped"), MakeService(L"Disabled")};
    fake.services[1].startType = SERVICE_DISABLED;
    EXPECT_EQ(control.StopSvc(L"Stopped"), ERROR_SERVICE_NOT_ACTIVE);
    EXPECT_EQ(control.PauseSvc(L"Stopped"), ERROR_SERVICE_NOT_ACTIVE);
    EXPECT_EQ(control.StartSvc(L"Disabled"), ERROR_SERVICE_DISABLED);
    EXPECT_EQ(fake.Find(L"Disabled")->state, DWORD{SERVICE_STOPPED});
    EXPECT_EQ(api.Only("Close").size(), 6u);
}

// An uninstall asks for the rights to delete, stop and read the state at
// once. A service whose security grants fewer is uninstalled with what it
// grants: delete alone, the stop on a handle of its own (whose refusal is
// the stop's outcome), the state read where it may be. Only a refused
// delete leaves it as it was.
TEST_F(CommandsTest, UninstallUsesTheRightsTheServiceGrants) {
    struct Case {
        const char* label;
        DWORD granted;
        Strings opens;  // the accesses asked for, in order
        std::int32_t code, stopCode, state;
        bool marked;
    };
    constexpr DWORD kAll = DELETE | SERVICE_STOP | SERVICE_QUERY_STATUS;
    const Case cases[] = {
        {"every right", kAll, {"65572"}, 0, 0, SERVICE_STOPPED, false},
        {"delete and stop", DELETE | SERVICE_STOP, {"65572", "65536", "36", "32", "4"}, 0, 0, 0, false},
        // Windows keeps a running service it may not stop: marked only.
        {"delete alone", DELETE, {"65572", "65536", "36", "32", "4"}, 0, 5, 0, true},
        {"delete and read", DELETE | SERVICE_QUERY_STATUS, {"65572", "65536", "36", "32", "4"}, 0, 5,
         SERVICE_RUNNING, true},
        {"stop and read, no delete", SERVICE_STOP | SERVICE_QUERY_STATUS, {"65572", "65536"}, 5, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FakeService guarded = MakeService(L"Guarded", SERVICE_WIN32_OWN_PROCESS, SERVICE_RUNNING);
        guarded.granted = c.granted;
        fake.services = {guarded};
        api.calls.clear();
        const NTServiceControl::UninstallOutcome outcome = control.Uninstall(L"Guarded");
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.stopCode, c.stopCode);
        EXPECT_EQ(outcome.state, c.state);
        EXPECT_EQ(outcome.marked, c.marked);
        Strings opens;
        for (const std::string& call : api.Only("OpenService ")) opens.push_back(call.substr(call.rfind(' ') + 1));
        EXPECT_EQ(opens, c.opens);
        // Gone once its last handle closed, unless it still runs; untouched when the delete was refused.
        EXPECT_EQ(fake.Find(L"Guarded") != nullptr, c.marked || c.code != 0);
        EXPECT_EQ(api.Only("Close manager"), Strings{"Close manager"}) << "one manager, closed last";
        EXPECT_EQ(api.calls.back(), "Close manager");
    }
}

// A running service that running services need cannot stop (1051), as on
// Windows: the delete marks it, the outcome keeps the stop's refusal, and
// it is listed until it stops and its last handle is closed.
TEST_F(CommandsTest, UninstallOfAServiceOthersNeedIsMarkedAndSaysWhy) {
    FakeService needed = MakeService(L"Needed", SERVICE_WIN32_OWN_PROCESS, SERVICE_RUNNING);
    FakeService user = MakeService(L"User", SERVICE_WIN32_OWN_PROCESS, SERVICE_RUNNING);
    user.dependencies = {L"Needed"};
    fake.services = {needed, user};
    const NTServiceControl::UninstallOutcome outcome = control.Uninstall(L"Needed");
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.stopCode, ERROR_DEPENDENT_SERVICES_RUNNING);
    EXPECT_EQ(outcome.state, SERVICE_RUNNING);
    EXPECT_TRUE(outcome.marked);
    ASSERT_NE(fake.Find(L"Needed"), nullptr) << "kept while it runs";
    EXPECT_EQ(control.Uninstall(L"Needed").code, ERROR_SERVICE_MARKED_FOR_DELETE) << "a second delete";
    EXPECT_EQ(control.SetSvcConfig(L"Needed", -1, SERVICE_DISABLED, -1), ERROR_SERVICE_MARKED_FOR_DELETE);

    // Once nothing needs it, it stops and goes.
    EXPECT_EQ(control.StopSvc(L"User"), 0);
    EXPECT_EQ(control.StopSvc(L"Needed"), 0);
    EXPECT_EQ(fake.Find(L"Needed"), nullptr);
}

// With a pacer the uninstall waits for a slow stop (its check point
// advancing) and deletes a stopped service, which goes at once; without
// one it deletes while the service still stops, and says it is marked.
TEST_F(CommandsTest, UninstallWaitsForASlowStopWhenGivenAPacer) {
    for (const bool paced : {true, false}) {
        SCOPED_TRACE(paced ? "paced" : "not paced");
        FakeService slow = MakeService(L"Slow", SERVICE_WIN32_OWN_PROCESS, SERVICE_RUNNING);
        slow.stopReadings = 40;
        slow.waitHint = 3000;
        fake.services = {slow};
        SteppedPacer pacer;
        const NTServiceControl::UninstallOutcome outcome = control.Uninstall(L"Slow", paced ? &pacer : nullptr);
        EXPECT_EQ(outcome.code, 0);
        EXPECT_EQ(outcome.stopCode, 0);
        EXPECT_EQ(outcome.state, paced ? SERVICE_STOPPED : SERVICE_STOP_PENDING);
        EXPECT_EQ(outcome.marked, !paced);
        EXPECT_EQ(fake.Find(L"Slow") == nullptr, paced);
        EXPECT_EQ(pacer.pauses.size(), paced ? 39u : 0u);
    }
}

TEST_F(CommandsTest, UninstallOfAStoppedServiceTakesItsRefusedStopForNone) {
    fake.services = {MakeService(L"Stopped")};
    const NTServiceControl::UninstallOutcome outcome = control.Uninstall(L"Stopped");
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.stopCode, 0);
    EXPECT_FALSE(outcome.marked);
    EXPECT_EQ(api.Only("ControlService"), Strings{"ControlService 1"});
    EXPECT_EQ(fake.Find(L"Stopped"), nullptr);
}

// The dependents' list is read again when it grew between the sizing and
// the reading (a service made to need it meanwhile), not taken for none.
TEST_F(CommandsTest, DependentsThatGrewMeanwhileAreReadAgain) {
    FakeService needed = MakeService(L"Needed", SERVICE_WIN32_OWN_PROCESS, SERVICE_RUNNING);
    FakeService first = MakeService(L"First", SERVICE_WIN32_OWN_PROCESS, SERVICE_RUNNING);
    first.dependencies = {L"Needed"};
    FakeService later = MakeService(L"Later", SERVICE_WIN32_OWN_PROCESS, SERVICE_RUNNING);
    fake.services = {needed, first, later};
    int grown = 0;
    fake.beforeEnumDependents = [&](int call) {
        // Twice: after the sizing, and after the first reading.
        if (call == 1) fake.Find(L"Later")->dependencies = {L"Needed"};
        if (call == 2) fake.Find(L"Later")->displayName = std::wstring(60, L'长');
        grown = call;
    };
    const std::vector<Dependent> dependents = control.ActiveDependents(L"Needed");
    ASSERT_EQ(dependents.size(), 2u);
    EXPECT_EQ(dependents[0].name, L"First");
    EXPECT_EQ(dependents[1].name, L"Later");
    EXPECT_EQ(dependents[1].displayName, std::wstring(60, L'长'));
    EXPECT_EQ(grown, 3) << "sized once, read three times";

    // A list that keeps growing is given up after a few requests: none.
    fake.beforeEnumDependents = [&](int) { fake.Find(L"Later")->displayName += std::wstring(60, L'长'); };
    EXPECT_TRUE(control.ActiveDependents(L"Needed").empty());
}

TEST_F(CommandsTest, ConfigChangeLeavesEveryNoChangeCodeAsItIs) {
    FakeService s = MakeService(L"Svc", SERVICE_WIN32_SHARE_PROCESS);
    s.startType = SERVICE_AUTO_START;
    s.errorControl = SERVICE_ERROR_SEVERE;
    fake.services = {s};

    EXPECT_EQ(control.SetSvcConfig(L"Svc", -1, -1, -1, 0), 0);
    const FakeService& after = *fake.Find(L"Svc");
    EXPECT_EQ(after.serviceType, DWORD{SERVICE_WIN32_SHARE_PROCESS});
    EXPECT_EQ(after.startType, DWORD{SERVICE_AUTO_START});
    EXPECT_EQ(after.errorControl, DWORD{SERVICE_ERROR_SEVERE});

    EXPECT_EQ(control.SetSvcConfig(L"Svc", 16, 4, 0, 0), 0);
    EXPECT_EQ(after.serviceType, 16u);
    EXPECT_EQ(after.startType, 4u);
    EXPECT_EQ(after.errorControl, 0u);
    EXPECT_EQ(api.Only("ChangeServiceConfig"),
              (Strings{"ChangeServiceConfig -1 -1 -1 notag", "ChangeServiceConfig 16 4 0 notag"}));
}

// A session's one connection serves every command of a run; it is closed
// when the session ends, after every service handle, and a session the
// manager refuses leaves each command to open its own.
TEST_F(CommandsTest, ASessionOpensTheManagerOnceForManyCommands) {
    fake.services = {MakeService(L"A"), MakeService(L"B"), MakeService(L"C")};
    {
        const NTServiceControl::ManagerConnection connection(control);
        for (const wchar_t* name : {L"A", L"B", L"C"}) EXPECT_EQ(control.SetSvcConfig(name, -1, 4, -1), 0);
        EXPECT_EQ(control.StartSvc(L"Missing"), ERROR_SERVICE_DOES_NOT_EXIST);
        EXPECT_EQ(fake.CallCount("OpenSCManager"), 1);
        EXPECT_EQ(fake.OpenHandles(), 1) << "only the session's connection";
    }
    EXPECT_EQ(fake.OpenHandles(), 0);
    EXPECT_EQ(fake.Find(L"C")->startType, DWORD{SERVICE_DISABLED});

    fake.openManagerError = ERROR_ACCESS_DENIED;
    const NTServiceControl::ManagerConnection refused(control);
    fake.openManagerError = 0;
    EXPECT_EQ(control.SetSvcConfig(L"A", -1, 3, -1), 0);
    EXPECT_EQ(fake.CallCount("OpenSCManager"), 3) << "the refused session's, then the command's own";
}
