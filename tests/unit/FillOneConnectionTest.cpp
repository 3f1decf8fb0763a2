// The enumeration's rows read through one manager handle: what each listed
// service costs, a configuration larger than the reused buffer, and the rows
// of services the combined open cannot reach, which must read exactly as the
// separate configuration and status queries make them.
#include "service/NTServiceControl.h"
#include "support/CollectingRowSink.h"
#include "support/FakeManagerTest.h"
#include "support/FakeScmApi.h"
#include "support/RecordingPrompter.h"

#include <gtest/gtest.h>

using namespace varnicle;
using namespace varnicle::test;

namespace {

struct OneConnectionTest : FakeManagerTest {
    CollectingRowSink sink;
};

}  // namespace

TEST_F(OneConnectionTest, EachListedServiceIsOpenedOnceThroughTheFillsManager) {
    for (int i = 0; i < 4; ++i) api.services.push_back(MakeService(L"S" + std::to_wstring(i), 16, SERVICE_RUNNING));
    std::vector<DWORD> access;
    api.beforeOpenService = [&](const std::wstring&, DWORD asked) { access.push_back(asked); };

    control.FillSvcLists(sink, 0, kAllServiceTypes, kAllStates);

    ASSERT_EQ(sink.rows.size(), 4u);
    EXPECT_EQ(api.CallCount("OpenSCManager"), 1);
    EXPECT_EQ(access, std::vector<DWORD>(4, SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS));
    EXPECT_EQ(api.CallCount("QueryServiceConfig"), 4);
    EXPECT_EQ(api.CallCount("QueryServiceStatus"), 0);  // the states come with the enumeration
    EXPECT_EQ(api.CallCount("CloseServiceHandle"), 4 + 1);
}

// The buffer grows for the long one and serves the rows after it as well.
TEST_F(OneConnectionTest, ConfigurationLargerThanTheBufferComesBackWhole) {
    FakeService big = MakeService(L"Big");
    big.binaryPath = L"C:\\svc\\big.exe --pad=" + std::wstring(4100, L'x');
    big.displayName = std::wstring(300, L'长');
    api.services = {MakeService(L"Small"), big, MakeService(L"After")};

    control.FillSvcLists(sink, 0, kAllServiceTypes, kAllStates);

    ASSERT_EQ(sink.rows.size(), 3u);
    EXPECT_EQ(sink.rows[1], (SvcRow{L"Win32 进程     ", L"Big", big.displayName, big.binaryPath, L"停止  ", L"手动  "}));
    EXPECT_EQ(sink.rows[2][kPathColumn], L"C:\\svc\\After.exe");
    EXPECT_EQ(api.CallCount("QueryServiceConfig"), 3 + 1);
}

struct Refusal {
    const char* what;
    void (*apply)(FakeScmApi& api, FakeService& service);
    SvcRow row;  // what the separate queries make of it
};

const Refusal kRefusals[] = {
    {"deleted between the enumeration and its open",
     [](FakeScmApi& api, FakeService&) {
         api.beforeOpenService = [&api](const std::wstring& name, DWORD) {
             if (name == L"R") api.Remove(name);
         };
     },
     {L"Win32 进程     ", L"R", L"显示 R", L"", L"未知  0", L"未知  "}},
    // A refused row keeps what the enumeration gave: its display name and state.
    {"grants the status right only",
     [](FakeScmApi&, FakeService& service) { service.configError = ERROR_ACCESS_DENIED; },
     {L"Win32 进程     ", L"R", L"显示 R", L"", L"运行  ", L"未知  "}},
    {"grants the configuration right only",
     [](FakeScmApi&, FakeService& service) { service.statusError = ERROR_ACCESS_DENIED; },
     {L"Win32 进程     ", L"R", L"显示 R", L"C:\\svc\\R.exe", L"运行  ", L"手动  "}},
    {"refuses every open",
     [](FakeScmApi&, FakeService& service) { service.openError = ERROR_ACCESS_DENIED; },
     {L"Win32 进程     ", L"R", L"显示 R", L"", L"运行  ", L"未知  "}},
};

TEST_F(OneConnectionTest, ServicesTheCombinedOpenCannotReachKeepTheirCells) {
    for (const Refusal& refusal : kRefusals) {
        SCOPED_TRACE(refusal.what);
        FakeScmApi fake;
        NTServiceControl separate(fake);
        CollectingRowSink rows;
        fake.services = {MakeService(L"R", 16, SERVICE_RUNNING), MakeService(L"Next", 16)};
        refusal.apply(fake, fake.services[0]);

        separate.FillSvcLists(rows, 0, kAllServiceTypes, kAllStates);

        ASSERT_EQ(rows.rows.size(), 2u);
        EXPECT_EQ(rows.rows[0], refusal.row);
        EXPECT_EQ(rows.rows[1], (SvcRow{L"Win32 进程     ", L"Next", L"显示 Next", L"C:\\svc\\Next.exe", L"停止  ", L"手动  "}));
        EXPECT_EQ(fake.OpenHandles(), 0);
        EXPECT_FALSE(fake.closedManagerBeforeService);
    }
}
