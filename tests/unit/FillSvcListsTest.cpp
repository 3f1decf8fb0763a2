// The enumeration over the fake manager: the multi-pass logic (Wine ignores
// the resume position), the filters, and the failure messages.
#include "platform/SystemErrors.h"
#include "service/NTServiceControl.h"
#include "service/SvcCodes.h"
#include "support/CollectingRowSink.h"
#include "support/FakeScmApi.h"

#include <gtest/gtest.h>

using namespace varnicle;
using namespace varnicle::test;

namespace {

struct FillTest : ::testing::Test {
    FakeScmApi api;
    NTServiceControl control{api};
    CollectingRowSink sink;
    // What the window says of each failed fill, in order.
    std::vector<std::wstring> said;

    bool Fill(std::int32_t RequiredType, std::int32_t TypeMask, std::int32_t StateMask) {
        const FillResult result = control.FillSvcLists(sink, RequiredType, TypeMask, StateMask);
        if (result.failure) said.push_back(FillFailureText(*result.failure));
        return static_cast<bool>(result);
    }

    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names;
        for (const auto& row : sink.rows) names.push_back(row[kNameColumn]);
        return names;
    }
    void TearDown() override {
        EXPECT_EQ(api.OpenHandles(), 0);
        EXPECT_FALSE(api.closedManagerBeforeService);
    }
};

}  // namespace

// The state cell is the state the enumeration read, for all rows in one
// instant: a change after it is the live following's to show, not the
// fill's (a query per row would cost a round trip each).
TEST_F(FillTest, RowCellsFromConfigurationAndTheEnumeratedState) {
    FakeService s = MakeService(L"Alpha", 272, SERVICE_RUNNING);
    s.startType = SERVICE_AUTO_START;
    FakeService noDisplay = MakeService(L"Beta");
    noDisplay.displayName = L"";
    api.services = {s, noDisplay};
    api.beforeOpenService = [&](const std::wstring& name, DWORD access) {
        if (name == L"Alpha" && (access & SERVICE_QUERY_STATUS)) api.Find(L"Alpha")->state = SERVICE_PAUSED;
    };

    Fill(0, kAllServiceTypes, kAllStates);

    ASSERT_EQ(sink.rows.size(), 2u);
    EXPECT_EQ(sink.rows[0], (SvcRow{L"互动进程    ", L"Alpha", L"显示 Alpha", L"C:\\svc\\Alpha.exe", L"运行  ", L"自动  "}));
    EXPECT_EQ(api.CallCount("QueryServiceStatus"), 0);
    EXPECT_EQ(sink.rows[1][kDescriptionColumn], L"无");
    EXPECT_TRUE(said.empty());
}

// A fill asks no state of a row: one refused its configuration keeps the
// enumeration's state and display name too; only its unread cells say so.
TEST_F(FillTest, EnumeratedStatesAndNamesServeRowsReadAndRefused) {
    FakeService readable = MakeService(L"Alpha", 16, SERVICE_RUNNING);
    FakeService refusing = MakeService(L"Beta", 16, SERVICE_RUNNING);
    refusing.configError = ERROR_ACCESS_DENIED;
    api.services = {readable, refusing};
    // Both change once the enumeration has been answered.
    api.beforeOpenService = [&](const std::wstring& name, DWORD) { api.Find(name)->state = SERVICE_PAUSED; };

    Fill(0, kAllServiceTypes, kAllStates);

    ASSERT_EQ(sink.rows.size(), 2u);
    EXPECT_EQ(sink.rows[0], (SvcRow{L"Win32 进程     ", L"Alpha", L"显示 Alpha", L"C:\\svc\\Alpha.exe", L"运行  ", L"手动  "}));
    EXPECT_EQ(sink.rows[1], (SvcRow{L"Win32 进程     ", L"Beta", L"显示 Beta", L"", L"运行  ", L"未知  "}));
    EXPECT_EQ(api.CallCount("QueryServiceStatus"), 0);
    EXPECT_TRUE(said.empty());
}

// A service created between the sizing and the data request: the data
// request returns what fits with ERROR_MORE_DATA and the next pass lists the
// rest, each service once.
TEST_F(FillTest, ServiceAddedAfterSizingIsListedOnceAndNoneIsMissing) {
    for (int i = 0; i < 5; ++i) api.services.push_back(MakeService(L"S" + std::to_wstring(i)));
    api.beforeEnum = [&](int call) {
        if (call == 1) api.services.push_back(MakeService(L"Latecomer-with-a-long-name"));
    };

    Fill(0, kAllServiceTypes, kAllStates);

    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"S0", L"S1", L"S2", L"S3", L"S4", L"Latecomer-with-a-long-name"}));
    EXPECT_EQ(api.CallCount("EnumServicesStatusEx"), 4);  // two passes of sizing + data
    EXPECT_TRUE(said.empty());
}

TEST_F(FillTest, SizingReportingMoreThanUsedStillListsAllInOnePass) {
    for (int i = 0; i < 3; ++i) api.services.push_back(MakeService(L"S" + std::to_wstring(i)));
    api.extraBytesReported = 300;
    Fill(0, kAllServiceTypes, kAllStates);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"S0", L"S1", L"S2"}));
    EXPECT_EQ(api.CallCount("EnumServicesStatusEx"), 2);
}

TEST_F(FillTest, NameFiltersAndExactType) {
    api.services = {MakeService(L"UNKNOWN"), MakeService(L"unknown"), MakeService(L"Own", 16), MakeService(L"Interactive", 272),
                    MakeService(L"Shared", 32)};
    Fill(16, kAllWin32, kAllStates);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"unknown", L"Own"}));

    sink.rows.clear();
    Fill(272, kAllWin32, kAllStates);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Interactive"}));
    // Even a skipped service costs a configuration read; "UNKNOWN" does not.
    EXPECT_EQ(api.CallCount("QueryServiceConfig"), 2 * 4);
}

TEST_F(FillTest, TypeAndStateMasksReachTheManager) {
    api.services = {MakeService(L"Driver", SERVICE_KERNEL_DRIVER, SERVICE_RUNNING), MakeService(L"Stopped"),
                    MakeService(L"Running", 16, SERVICE_RUNNING)};
    Fill(0, kAllDrivers, kAllStates);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Driver"}));
    sink.rows.clear();
    Fill(0, kAllWin32, kActiveStates);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Running"}));
    sink.rows.clear();
    Fill(0, kAllServiceTypes, kInactiveStates);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Stopped"}));
}

TEST_F(FillTest, NothingMatchingGivesNoRowAndNoMessage) {
    api.services = {MakeService(L"Own", 16)};
    Fill(0, kAllDrivers, kAllStates);
    EXPECT_TRUE(sink.rows.empty());
    EXPECT_TRUE(said.empty());
    EXPECT_EQ(api.CallCount("EnumServicesStatusEx"), 1);
}

TEST_F(FillTest, ServiceDeletedBeforeItsStatusQueryShowsUnknownZero) {
    api.services = {MakeService(L"Gone", 16, SERVICE_RUNNING), MakeService(L"Stays")};
    api.beforeOpenService = [&](const std::wstring& name, DWORD access) {
        if (name == L"Gone" && (access & SERVICE_QUERY_STATUS)) api.Remove(L"Gone");
    };
    Fill(0, kAllServiceTypes, kAllStates);
    ASSERT_EQ(sink.rows.size(), 2u);
    EXPECT_EQ(sink.rows[0][kStateColumn], L"未知  0");
    EXPECT_EQ(sink.rows[1][kStateColumn], L"停止  ");
}

TEST_F(FillTest, UnreadableConfigurationIsListedFromTheEntry) {
    FakeService denied = MakeService(L"Denied", 272, SERVICE_RUNNING);
    denied.configError = ERROR_ACCESS_DENIED;
    api.services = {denied, MakeService(L"Own", 16)};

    Fill(0, kAllServiceTypes, kAllStates);
    ASSERT_EQ(sink.rows.size(), 2u);
    EXPECT_EQ(sink.rows[0], (SvcRow{L"互动进程    ", L"Denied", L"显示 Denied", L"", L"运行  ", L"未知  "}));

    sink.rows.clear();
    Fill(272, kAllWin32, kAllStates);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Denied"}));
    sink.rows.clear();
    Fill(16, kAllWin32, kAllStates);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Own"}));
}

// Every failure says what failed, then the system's words for the code and
// the number, as the platform gives them.
TEST_F(FillTest, FailureMessagesSayTheSystemsTextAndNumberAndKeepEarlierRows) {
    const auto box = [](const std::wstring& reason, std::int32_t code) {
        const std::wstring system = SystemErrorLine(code);
        EXPECT_FALSE(system.empty());
        return L"API 读取失败 " + reason + L"\r\n" + system + L" = " + std::to_wstring(code);
    };

    api.services = {MakeService(L"A")};
    api.openManagerError = ERROR_ACCESS_DENIED;
    Fill(0, kAllServiceTypes, kAllStates);
    EXPECT_TRUE(sink.rows.empty());
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], box(L"打开管理失败", ERROR_ACCESS_DENIED));

    // The second pass's data request fails: the first pass's rows stay.
    api.openManagerError = 0;
    for (int i = 0; i < 4; ++i) api.services.push_back(MakeService(L"B" + std::to_wstring(i)));
    api.beforeEnum = [&](int call) {
        if (call == 1) api.services.push_back(MakeService(L"Late"));
    };
    api.enumDataError = ERROR_NOT_ENOUGH_MEMORY;
    api.enumDataErrorOnPass = 1;
    Fill(0, kAllServiceTypes, kAllStates);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"A", L"B0", L"B1", L"B2", L"B3"}));
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[1], box(L"枚举服务失败", ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_NE(said[1].find(L" = 8"), std::wstring::npos);
}

// A sizing request that fails with anything but "more data" ends the
// enumeration, and says so as a failed data request does: the table that
// follows is not all the services.
TEST_F(FillTest, OddSizingFailureEndsTheEnumerationAndSaysIt) {
    api.services = {MakeService(L"A")};
    api.enumSizingError = ERROR_INVALID_HANDLE;
    EXPECT_FALSE(Fill(0, kAllServiceTypes, kAllStates));
    EXPECT_TRUE(sink.rows.empty());
    ASSERT_EQ(said.size(), 1u);
    const std::wstring& text = said[0];
    EXPECT_EQ(text.rfind(L"API 读取失败 枚举服务失败\r\n", 0), 0u) << text;
    EXPECT_NE(text.find(L" = 6"), std::wstring::npos) << text;
    EXPECT_EQ(text.find(L"\r\n ="), std::wstring::npos) << "the system's line end is not kept: " << text;
    EXPECT_EQ(api.CallCount("EnumServicesStatusEx"), 1);

    // On the second pass: the first pass's rows stay.
    api.enumSizingError = 0;
    api.services = {MakeService(L"B0"), MakeService(L"B1")};
    api.beforeEnum = [&](int call) {
        if (call == 2) api.services.push_back(MakeService(L"Late"));  // after the first data request
        if (call == 3) api.enumSizingError = ERROR_NOT_ENOUGH_MEMORY;  // the second pass's sizing
    };
    EXPECT_FALSE(Fill(0, kAllServiceTypes, kAllStates));
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"B0", L"B1"}));
    ASSERT_EQ(said.size(), 2u);
    EXPECT_NE(said[1].find(L" = 8"), std::wstring::npos) << said[1];
}

// Per-user services are asked for by their bits beside the Win32 ones; a
// manager that refuses those bits is asked as before, once refused for good.
TEST_F(FillTest, PerUserBitsAreAskedForAndDroppedWhereRefused) {
    api.services = {MakeService(L"Own", 16), MakeService(L"Kernel", SERVICE_KERNEL_DRIVER)};
    Fill(0, kAllServiceTypes, kAllStates);
    EXPECT_EQ(api.lastTypeMask, DWORD{kAllServiceTypes | 0xC0});
    sink.rows.clear();
    Fill(0, kAllDrivers, kAllStates);
    EXPECT_EQ(api.lastTypeMask, DWORD{kAllDrivers}) << "drivers alone: no per-user bits";

    api.refusesUserServiceBits = true;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        sink.rows.clear();
        api.calls.clear();
        Fill(0, kAllServiceTypes, kAllStates);
        EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Own", L"Kernel"}));
        EXPECT_EQ(api.lastTypeMask, DWORD{kAllServiceTypes});
        EXPECT_EQ(api.CallCount("EnumServicesStatusEx"), pass == 0 ? 3 : 2) << "refused once, then not asked";
        EXPECT_TRUE(said.empty());
    }
}

// The buffer of an enumeration is never larger than the 256 KB Windows
// documents: a list that needs more comes in several passes from the
// resume position, every service once and in order. A manager that fills
// all or nothing (as Wine's) is then given the whole size it asked for.
TEST_F(FillTest, TheEnumerationBufferStaysWithinItsDocumentedSize) {
    constexpr DWORD kLargest = 256 * 1024;
    for (const bool allOrNothing : {false, true}) {
        SCOPED_TRACE(allOrNothing ? "all or nothing" : "in part");
        api.services.clear();
        std::vector<std::wstring> expected;
        for (int i = 0; i < 2500; ++i) {
            FakeService s = MakeService(L"Svc" + std::to_wstring(i));
            s.displayName = std::wstring(100, L'名') + std::to_wstring(i);
            api.services.push_back(s);
            expected.push_back(s.name);
        }
        api.fillsAllOrNothing = allOrNothing;
        api.enumBufferSizes.clear();
        sink.rows.clear();
        ASSERT_TRUE(Fill(0, kAllServiceTypes, kAllStates));
        EXPECT_EQ(Names(), expected);
        ASSERT_GE(api.enumBufferSizes.size(), 2u);
        if (allOrNothing) {
            EXPECT_EQ(api.enumBufferSizes.front(), kLargest);
            EXPECT_GT(api.enumBufferSizes.back(), kLargest) << "the whole size, once the part came back empty";
        } else {
            for (const DWORD size : api.enumBufferSizes) EXPECT_LE(size, kLargest);
        }
    }
    EXPECT_TRUE(said.empty());
}
