// Configuration and state queries over the fake manager: what the real one
// cannot be made to show (Wine returns no dependencies, never changes a
// configuration between two queries, never refuses a status query).
#include "service/NTServiceControl.h"
#include "support/FakeManagerTest.h"
#include "support/FakeScmApi.h"
#include "support/RecordingPrompter.h"

#include <gtest/gtest.h>

using namespace varnicle;
using namespace varnicle::test;

namespace {

struct QueriesTest : FakeManagerTest {};

}  // namespace

TEST_F(QueriesTest, ConfigFieldsComeFromTheRecord) {
    FakeService s;
    s.name = L"Svc";
    s.displayName = L"服务显示名";
    s.binaryPath = L"C:\\a b\\svc.exe -k x";
    s.startName = L"NT AUTHORITY\\LocalService";
    s.loadOrderGroup = L"Group";
    s.dependencies = {L"First", L"Second"};
    s.serviceType = 272;
    s.startType = 2;
    s.errorControl = 3;
    s.tagId = 7;
    api.services = {s};

    const SvcConfig c = control.GetSvcConfig(L"Svc");
    EXPECT_EQ(c.ResultCode, 0);
    EXPECT_EQ(c.DisplayName, L"服务显示名");
    EXPECT_EQ(c.BinaryPath, L"C:\\a b\\svc.exe -k x");
    EXPECT_EQ(c.StartName, L"NT AUTHORITY\\LocalService");
    EXPECT_EQ(c.LoadOrderGroup, L"Group");
    EXPECT_EQ(c.Dependencies, L"First");  // the first name of the list only
    EXPECT_EQ(c.ServiceType, L"272");
    EXPECT_EQ(c.StartType, L"2");
    EXPECT_EQ(c.ErrorControl, L"3");
    EXPECT_EQ(c.TagId, L"7");
    EXPECT_EQ(api.CallCount("QueryServiceConfig"), 2);
}

TEST_F(QueriesTest, FailuresGiveTheStepsCodeAndEmptyTexts) {
    FakeService denied;
    denied.name = L"Denied";
    denied.configError = ERROR_ACCESS_DENIED;
    FakeService growing;
    growing.name = L"Growing";
    api.services = {denied, growing};
    // The configuration grows between the sizing and the data query.
    api.betweenConfigQueries = [](FakeService& s) { s.binaryPath += std::wstring(400, L'x'); };

    const SvcConfig empty;
    SvcConfig expected = empty;
    for (auto [name, code] : {std::pair{L"Missing", 1060L}, {L"Denied", 5L}, {L"Growing", 122L}}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        expected.ResultCode = code;
        EXPECT_EQ(control.GetSvcConfig(name), expected);
    }
    api.openManagerError = ERROR_ACCESS_DENIED;
    expected.ResultCode = 5;
    EXPECT_EQ(control.GetSvcConfig(L"Growing"), expected);
}

TEST_F(QueriesTest, StateIsZeroWhenItCannotBeRead) {
    FakeService s;
    s.name = L"Running";
    s.state = SERVICE_RUNNING;
    FakeService locked;
    locked.name = L"Locked";
    locked.openError = ERROR_ACCESS_DENIED;
    api.services = {s, locked};

    EXPECT_EQ(control.GetSvcState(L"Running"), SERVICE_RUNNING);
    EXPECT_EQ(control.GetSvcState(L"Locked"), 0);
    EXPECT_EQ(control.GetSvcState(L"Missing"), 0);
    api.openManagerError = ERROR_ACCESS_DENIED;
    EXPECT_EQ(control.GetSvcState(L"Running"), 0);
}
