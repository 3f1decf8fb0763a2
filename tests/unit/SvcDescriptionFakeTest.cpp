// A service's description over the fake manager: what Wine's manager cannot
// be made to show on demand (a refused right, a description that grows
// between the sizing and the reading, a manager that answers oddly).
#include "platform/SystemErrors.h"
#include "service/NTServiceControl.h"
#include "service/SvcCodes.h"
#include "service/SvcDescription.h"
#include "support/CollectingRowSink.h"
#include "support/FakeManagerTest.h"
#include "support/SvcDescriptionPrint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace varnicle;
using namespace varnicle::test;

namespace {

struct DescriptionTest : FakeManagerTest {
    void SetUp() override {
        FakeService described = MakeService(L"Described");
        described.description = L"为应用程序提供打印服务。";
        FakeService denied = MakeService(L"Denied");
        denied.description = L"x";
        denied.configError = ERROR_ACCESS_DENIED;
        api.services = {described, MakeService(L"Bare"), denied};
    }
};

}  // namespace

TEST_F(DescriptionTest, TextNoneOrTheCodeOfTheStepThatFailed) {
    struct Case {
        const wchar_t* service;
        SvcDescription expected;
    };
    const Case cases[] = {
        {L"Described", {0, L"为应用程序提供打印服务。"}},
        {L"Bare", {0, L""}},                           // the manager hands back no text at all
        {L"Missing", {ERROR_SERVICE_DOES_NOT_EXIST, L""}},
        {L"Denied", {ERROR_ACCESS_DENIED, L""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.service)));
        EXPECT_EQ(GetSvcDescription(api, c.service), c.expected);
    }
    api.openManagerError = ERROR_ACCESS_DENIED;
    EXPECT_EQ(GetSvcDescription(api, L"Described"), (SvcDescription{ERROR_ACCESS_DENIED, L""}));
}

TEST_F(DescriptionTest, SizedThenReadThroughOneServiceHandleAskingOnlyToQueryItsConfiguration) {
    api.calls.clear();
    GetSvcDescription(api, L"Described");
    EXPECT_EQ(api.calls, (std::vector<std::string>{"OpenSCManager", "OpenService", "QueryServiceConfig2",
                                                   "QueryServiceConfig2", "CloseServiceHandle",
                                                   "CloseServiceHandle"}));
}

TEST_F(DescriptionTest, ADescriptionThatGrowsMeanwhileIsSizedAgainAndAtLastGivesTheCode) {
    // Grows once: read at the second try, whole.
    int growths = 1;
    api.betweenDescriptionQueries = [&](FakeService& s) {
        if (growths-- > 0) s.description += std::wstring(300, L'长');
    };
    EXPECT_EQ(GetSvcDescription(api, L"Described"),
              (SvcDescription{0, L"为应用程序提供打印服务。" + std::wstring(300, L'长')}));

    // Grows every time: the manager's answer, not a text never filled in.
    api.betweenDescriptionQueries = [](FakeService& s) { s.description += std::wstring(50, L'更'); };
    EXPECT_EQ(GetSvcDescription(api, L"Described"), (SvcDescription{ERROR_INSUFFICIENT_BUFFER, L""}));
}

TEST_F(DescriptionTest, ShownAsTheTextNoneOrTheSystemsTextAndNumber) {
    EXPECT_EQ(DescriptionText({0, L"提供打印服务。"}), L"提供打印服务。");
    EXPECT_EQ(DescriptionText({0, L""}), L"无");
    const std::wstring failure = DescriptionText({ERROR_SERVICE_DOES_NOT_EXIST, L""});
    EXPECT_EQ(failure, L"无法读取: " + SystemErrorLine(ERROR_SERVICE_DOES_NOT_EXIST) + L" = 1060");
    EXPECT_EQ(failure.find(L'\n'), std::wstring::npos);
}

TEST_F(DescriptionTest, AReloadNeverReadsDescriptions) {
    CollectingRowSink sink;
    ASSERT_TRUE(control.FillSvcLists(sink, 0, kAllServiceTypes, kAllStates));
    EXPECT_EQ(sink.rows.size(), 3u);
    EXPECT_EQ(api.LevelQueries(SERVICE_CONFIG_DESCRIPTION), 0);
}
