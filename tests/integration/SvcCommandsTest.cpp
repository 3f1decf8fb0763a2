// The commands against Wine's real manager and the project's test service:
// each one takes the service where it aims, refusals come back as the
// manager's own codes, and a configuration change touches only what it names.
#include "service/NTServiceControl.h"
#include "service/Win32ScmApi.h"
#include "support/RecordingPrompter.h"
#include "support/RecordingScmApi.h"
#include "support/ServiceFixture.h"
#include "support/TestPacers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace varnicle;
using namespace varnicle::test;

namespace {

constexpr DWORD kTimeoutMs = 10000;

struct RealCommandsTest : ::testing::Test {
    Win32ScmApi real;
    RecordingScmApi api{real};
    RecordingPrompter prompter;
    NTServiceControl control{api};

    static void SetUpTestSuite() { RemoveLeftoverTestServices(); }

    static bool GoneWithin(const std::wstring& name, int ms) {
        for (int waited = 0; waited < ms; waited += 50) {
            if (OpenServiceError(name) == ERROR_SERVICE_DOES_NOT_EXIST) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
};

}  // namespace

TEST_F(RealCommandsTest, CommandsTakeTheServiceThroughItsStates) {
    ScopedTestService service;
    const std::wstring& name = service.Name();
    EXPECT_EQ(control.StartSvc(name), 0);
    ASSERT_TRUE(WaitForState(name, SERVICE_RUNNING, kTimeoutMs));
    EXPECT_EQ(control.StartSvc(name), ERROR_SERVICE_ALREADY_RUNNING);
    EXPECT_EQ(control.PauseSvc(name), 0);
    ASSERT_TRUE(WaitForState(name, SERVICE_PAUSED, kTimeoutMs));
    EXPECT_EQ(control.ContinueSvc(name), 0);
    ASSERT_TRUE(WaitForState(name, SERVICE_RUNNING, kTimeoutMs));
    EXPECT_EQ(control.StopSvc(name), 0);
    ASSERT_TRUE(WaitForState(name, SERVICE_STOPPED, kTimeoutMs));
    EXPECT_EQ(control.StopSvc(name), ERROR_SERVICE_NOT_ACTIVE);
    EXPECT_EQ(api.Only("Close manager").size(), api.Only("OpenSCManager").size());
}

TEST_F(RealCommandsTest, RefusalsAreTheManagersOwnCodes) {
    TestServiceOptions disabled;
    disabled.startType = SERVICE_DISABLED;
    ScopedTestService service(disabled);
    EXPECT_EQ(control.StartSvc(service.Name()), ERROR_SERVICE_DISABLED);
    EXPECT_EQ(control.StopSvc(service.Name()), ERROR_SERVICE_NOT_ACTIVE);
    EXPECT_EQ(control.ContinueSvc(service.Name()), ERROR_SERVICE_NOT_ACTIVE);
    const std::wstring missing = L"VarnicleNoSuchService";
    EXPECT_EQ(control.StartSvc(missing), ERROR_SERVICE_DOES_NOT_EXIST);
    EXPECT_EQ(control.Uninstall(missing).code, ERROR_SERVICE_DOES_NOT_EXIST);
    EXPECT_EQ(control.SetSvcConfig(missing, -1, 3, -1, 0), ERROR_SERVICE_DOES_NOT_EXIST);
}

// An uninstall stops a running service, waits for the stop as the test
// service reports it (a slow stop: one check point and a wait hint longer
// than the stop) and deletes it: gone at once, nothing marked.
TEST_F(RealCommandsTest, UninstallStopsAndRemovesARunningOrAStoppedService) {
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "running" : "stopped");
        TestServiceOptions slow;
        slow.arguments = {L"--stop-delay=1500"};
        ScopedTestService service(slow);
        if (running) {
            ASSERT_EQ(control.StartSvc(service.Name()), 0);
            ASSERT_TRUE(WaitForState(service.Name(), SERVICE_RUNNING, kTimeoutMs));
        }
        SleepingPacer pacer;
        const NTServiceControl::UninstallOutcome outcome = control.Uninstall(service.Name(), &pacer);
        EXPECT_EQ(outcome.code, 0);
        EXPECT_EQ(outcome.stopCode, 0);
        EXPECT_EQ(outcome.state, SERVICE_STOPPED);
        EXPECT_FALSE(outcome.marked);
        EXPECT_TRUE(GoneWithin(service.Name(), 10000));
        // A second uninstall finds nothing to delete.
        EXPECT_EQ(control.Uninstall(service.Name()).code, ERROR_SERVICE_DOES_NOT_EXIST);
    }
}

// Wine's manager hands on the check point and wait hint the service
// reports: a stop of 3 s whose hint promises 5 s is waited for to its end,
// reading once a second (a tenth of the hint, at least 1 s).
TEST_F(RealCommandsTest, AWaitFollowsTheHintTheServiceReports) {
    TestServiceOptions slow;
    slow.arguments = {L"--stop-delay=3000"};
    ScopedTestService service(slow);
    ASSERT_EQ(control.StartSvc(service.Name()), 0);
    ASSERT_TRUE(WaitForState(service.Name(), SERVICE_RUNNING, kTimeoutMs));
    ASSERT_EQ(control.StopSvc(service.Name()), 0);
    const NTServiceControl::SvcStatus pending = control.GetSvcStatus(service.Name());
    EXPECT_EQ(pending.state, SERVICE_STOP_PENDING);
    EXPECT_GT(pending.checkPoint, 0u);
    EXPECT_EQ(pending.waitHint, 5000u) << "the stop's 3 s and the test service's margin of 2 s";
    SleepingPacer pacer;
    const ULONGLONG start = GetTickCount64();
    const NTServiceControl::StateWait wait = control.WaitForState(service.Name(), SERVICE_STOPPED, pacer);
    EXPECT_EQ(wait.end, NTServiceControl::StateWait::End::Reached);
    EXPECT_GE(GetTickCount64() - start, 2000u);
}

TEST_F(RealCommandsTest, ConfigChangeSendsNoChangeForWhatItLeaves) {
    TestServiceOptions options;
    options.startType = SERVICE_AUTO_START;
    options.errorControl = SERVICE_ERROR_SEVERE;
    ScopedTestService service(options);
    const SvcConfig before = control.GetSvcConfig(service.Name());
    ASSERT_EQ(before.ResultCode, 0);

    EXPECT_EQ(control.SetSvcConfig(service.Name(), -1, -1, -1, 0), 0);
    EXPECT_EQ(control.GetSvcConfig(service.Name()), before);

    EXPECT_EQ(control.SetSvcConfig(service.Name(), -1, SERVICE_DISABLED, -1, 0), 0);
    SvcConfig expected = before;
    expected.StartType = L"4";
    EXPECT_EQ(control.GetSvcConfig(service.Name()), expected);

    EXPECT_EQ(api.Only("ChangeServiceConfig"),
              (std::vector<std::string>{"ChangeServiceConfig -1 -1 -1 notag", "ChangeServiceConfig -1 4 -1 notag"}));
}
