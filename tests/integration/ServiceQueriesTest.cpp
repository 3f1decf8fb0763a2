// The service layer against Wine's real manager and the project's test
// service: configuration and state queries, and the enumeration compared
// with one the test makes itself.
#include "platform/Prompter.h"
#include "service/NTServiceControl.h"
#include "service/SvcCodes.h"
#include "service/Win32ScmApi.h"
#include "support/CollectingRowSink.h"
#include "support/RecordingPrompter.h"
#include "support/ServiceFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

using namespace varnicle;
using namespace varnicle::test;

namespace {

// Each test gets a new fixture and so starts with an empty sink and prompter. Members are built in
// the order declared, so api has to stand before control, which is constructed from it.
struct RealScmTest : ::testing::Test {
    Win32ScmApi api;
    RecordingPrompter prompter;
    NTServiceControl control{api};
    CollectingRowSink sink;

    static void SetUpTestSuite() { RemoveLeftoverTestServices(); }

    // Gives null when no row has the name, so tests assert the result before they dereference it.
    // The pointer leads into sink.rows and is dead once the rows are cleared or the vector grows.
    const SvcRow* RowOf(const std::wstring& name) const {
        for (const auto& row : sink.rows)
            if (row[kNameColumn] == name) return &row;
        return nullptr;
    }
};

// The rows an independent enumeration gives: one EnumServicesStatusExW with
// a buffer of ample size, then each service's configuration and status.
std::map<std::wstring, SvcRow> IndependentTable() {
    ScmHandle manager = OpenManager(GENERIC_READ);
    std::vector<BYTE> buffer(1 << 20);
    DWORD needed = 0, count = 0, resume = 0;
    EXPECT_TRUE(EnumServicesStatusExW(manager.get(), SC_ENUM_PROCESS_INFO, SERVICE_DRIVER | SERVICE_WIN32,
                                      SERVICE_STATE_ALL, buffer.data(), static_cast<DWORD>(buffer.size()), &needed,
                                      &count, &resume, nullptr));
    // Keyed by name, the table forgets the manager's order: a comparison with it checks which rows
    // exist and what they hold, not where they stand.
    std::map<std::wstring, SvcRow> table;
    const auto* entries = reinterpret_cast<const ENUM_SERVICE_STATUS_PROCESSW*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        const std::wstring name = entries[i].lpServiceName;
        // The listing under test leaves out a service of this name, so the expected table has to
        // do the same for the two to agree.
        if (name == L"UNKNOWN") continue;
        ScmHandle service(OpenServiceW(manager.get(), name.c_str(), SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS));
        // A service that cannot be opened, or whose configuration cannot be read below, gets no
        // row here; if the listing has one for it, the comparison of the two tables fails.
        if (!service) continue;
        std::vector<BYTE> config(8192);
        auto* c = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(config.data());
        if (!QueryServiceConfigW(service.get(), c, static_cast<DWORD>(config.size()), &needed)) continue;
        SERVICE_STATUS status{};
        QueryServiceStatus(service.get(), &status);
        const std::wstring display = c->lpDisplayName ? c->lpDisplayName : L"";
        table[name] = {SvcTypeText(c->dwServiceType), name, display.empty() ? L"无" : display,
                       c->lpBinaryPathName ? c->lpBinaryPathName : L"", SvcStateText(status.dwCurrentState),
                       StartTypeText(c->dwStartType)};
    }
    return table;
}

}  // namespace

TEST_F(RealScmTest, ConfigurationComesBackExactly) {
    TestServiceOptions options;
    options.displayName = L"测试服务显示名称";
    options.startType = SERVICE_DISABLED;
    options.errorControl = SERVICE_ERROR_SEVERE;
    options.binaryPathLongerThan = 300;
    ScopedTestService service(options);

    const SvcConfig config = control.GetSvcConfig(service.Name());
    EXPECT_EQ(config.ResultCode, 0);
    EXPECT_EQ(config.DisplayName, L"测试服务显示名称");
    EXPECT_GT(config.BinaryPath.size(), 300u);
    EXPECT_EQ(config.BinaryPath, service.BinaryPath());
    // The numeric fields come back as decimal text of the platform's constants: SERVICE_DISABLED
    // is 4, SERVICE_ERROR_SEVERE is 2, and SERVICE_WIN32_OWN_PROCESS, the type these options leave
    // at its default, is 0x10, so 16.
    EXPECT_EQ(config.StartType, L"4");
    EXPECT_EQ(config.ErrorControl, L"2");
    EXPECT_EQ(config.ServiceType, L"16");
    EXPECT_EQ(config.StartName, L"LocalSystem");
}

TEST_F(RealScmTest, MissingServiceGivesThePlatformsCode) {
    // Comparing the whole struct also proves that a failed query leaves every field but the code
    // at its default.
    SvcConfig expected;
    expected.ResultCode = ERROR_SERVICE_DOES_NOT_EXIST;
    EXPECT_EQ(control.GetSvcConfig(L"VarnicleNoSuchService"), expected);
    // Zero cannot be mistaken for a real state, as the platform's states begin at SERVICE_STOPPED,
    // which is 1.
    EXPECT_EQ(control.GetSvcState(L"VarnicleNoSuchService"), 0);
}

TEST_F(RealScmTest, StateFollowsTheService) {
    ScopedTestService service;
    EXPECT_EQ(control.GetSvcState(service.Name()), SERVICE_STOPPED);
    ScmHandle handle = service.Open();
    ASSERT_TRUE(StartServiceW(handle.get(), 0, nullptr)) << GetLastError();
    // StartServiceW returns while the service may still be starting, so the state is read only
    // after a wait of up to ten seconds; without it the next check could meet
    // SERVICE_START_PENDING.
    ASSERT_TRUE(WaitForState(service.Name(), SERVICE_RUNNING, 10000));
    EXPECT_EQ(control.GetSvcState(service.Name()), SERVICE_RUNNING);
}

TEST_F(RealScmTest, EnumerationMatchesAnIndependentOne) {
    TestServiceOptions chinese;
    chinese.displayName = L"中文描述的服务";
    ScopedTestService named(chinese);
    TestServiceOptions blank;
    blank.displayName = L"";
    ScopedTestService noDisplay(blank);

    // Both enumerations run while the two test services exist. A service that came, went or
    // changed state between them would make the tables differ.
    control.FillSvcLists(sink, 0, kAllServiceTypes, kAllStates);
    const auto expected = IndependentTable();

    EXPECT_TRUE(prompter.shown.empty());
    std::map<std::wstring, SvcRow> listed;
    // emplace refuses a name already present, so a service listed twice fails here instead of
    // vanishing in the map.
    for (const auto& row : sink.rows) EXPECT_TRUE(listed.emplace(row[kNameColumn], row).second) << "twice";
    EXPECT_EQ(listed, expected);
    ASSERT_TRUE(RowOf(named.Name()));
    EXPECT_EQ((*RowOf(named.Name()))[kDescriptionColumn], L"中文描述的服务");
    ASSERT_TRUE(RowOf(noDisplay.Name()));
    EXPECT_EQ((*RowOf(noDisplay.Name()))[kDescriptionColumn], L"无");
}

TEST_F(RealScmTest, KindFilterIsAnExactTypeAndUnknownIsSkipped) {
    TestServiceOptions interactive;
    // The two flags are 0x10 and 0x100, together 272, the number the second listing filters by.
    interactive.serviceType = SERVICE_WIN32_OWN_PROCESS | SERVICE_INTERACTIVE_PROCESS;
    ScopedTestService interactiveService(interactive);
    ScopedTestService ownService;
    TestServiceOptions unknown;
    // This service keeps the default type 16, so the first filter would let it through; its
    // absence below is due to its name.
    unknown.exactName = L"UNKNOWN";
    ScopedTestService unknownService(unknown);

    // The filter compares the whole type. A test of the bit alone would let the interactive
    // service in too, since 272 & 16 is 16.
    control.FillSvcLists(sink, 16, kAllWin32, kAllStates);
    EXPECT_TRUE(RowOf(ownService.Name()));
    EXPECT_FALSE(RowOf(interactiveService.Name()));
    EXPECT_FALSE(RowOf(L"UNKNOWN"));

    // RowOf searches all rows in the sink, so a row left from the first listing would make
    // ownService seem to pass the second filter.
    sink.rows.clear();
    control.FillSvcLists(sink, 272, kAllWin32, kAllStates);
    EXPECT_TRUE(RowOf(interactiveService.Name()));
    EXPECT_FALSE(RowOf(ownService.Name()));
    for (const auto& row : sink.rows) EXPECT_EQ(row[kTypeColumn], L"互动进程    ");
}
