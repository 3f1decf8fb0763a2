// The commands over the fake manager: the exact access each asks for, the
// request it sends, the order in which it closes, and refusals at each step.
#include "service/NTServiceControl.h"
#include "support/FakeScmApi.h"
#include "support/RecordingPrompter.h"
#include "support/RecordingScmApi.h"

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
    {"delete", [](NTServiceControl& c, const std::wstring& n) { return c.DeleteSvc(n); }, SERVICE_RUNNING, "65568",
     {"ControlService 1", "DeleteService"}},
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

// A service granting the uninstall's rights and no others is uninstalled.
TEST_F(CommandsTest, DeleteNeedsOnlyTheRightsToDeleteAndStop) {
    FakeService guarded = MakeService(L"Guarded", SERVICE_WIN32_OWN_PROCESS, SERVICE_RUNNING);
    guarded.granted = DELETE | SERVICE_STOP;
    fake.services = {guarded};
    EXPECT_EQ(control.SetSvcConfig(L"Guarded", -1, SERVICE_DISABLED, -1, nullptr), ERROR_ACCESS_DENIED);
    EXPECT_EQ(control.DeleteSvc(L"Guarded"), 0);
    EXPECT_EQ(fake.Find(L"Guarded"), nullptr);
}

TEST_F(CommandsTest, DeleteOfAStoppedServiceIgnoresTheRefusedStop) {
    fake.services = {MakeService(L"Stopped")};
    EXPECT_EQ(control.DeleteSvc(L"Stopped"), 0);
    EXPECT_EQ(api.Only("ControlService"), Strings{"ControlService 1"});
    EXPECT_EQ(fake.Find(L"Stopped"), nullptr);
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
