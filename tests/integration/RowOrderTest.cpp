// On Wine's real manager, with enough services that the rows are read on
// several threads: the table holds the rows a one-by-one read gives, in the
// manager's own order.
#include "service/NTServiceControl.h"
#include "service/SvcCodes.h"
#include "service/Win32ScmApi.h"
#include "support/CollectingRowSink.h"
#include "support/RecordingPrompter.h"
#include "support/ServiceFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace varnicle;
using namespace varnicle::test;

namespace {

// One EnumServicesStatusExW into an ample buffer, then each service opened
// and read in turn, on this thread.
std::vector<SvcRow> OneByOneRows() {
    const ScmHandle manager = OpenManager(GENERIC_READ);
    // One call has to take the whole list: with resume at zero it starts at the first service, and
    // a list larger than this 1 MiB would make it return FALSE and fail the check.
    std::vector<BYTE> buffer(1 << 20);
    DWORD needed = 0, count = 0, resume = 0;
    EXPECT_TRUE(EnumServicesStatusExW(manager.get(), SC_ENUM_PROCESS_INFO, SERVICE_DRIVER | SERVICE_WIN32,
                                      SERVICE_STATE_ALL, buffer.data(), static_cast<DWORD>(buffer.size()), &needed,
                                      &count, &resume, nullptr));
    const auto* entries = reinterpret_cast<const ENUM_SERVICE_STATUS_PROCESSW*>(buffer.data());
    std::vector<SvcRow> rows;
    std::vector<BYTE> config(16384);
    // Both c and the strings it points to lie in config, which the next turn overwrites, so each
    // row copies its texts before the loop goes on.
    auto* c = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(config.data());
    for (DWORD i = 0; i < count; ++i) {
        const std::wstring name = entries[i].lpServiceName;
        const ScmHandle service(OpenServiceW(manager.get(), name.c_str(), SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS));
        SERVICE_STATUS status{};
        // The status is asked for only once the open and the configuration read have succeeded.
        // needed is mere scratch here; count alone bounds the loop.
        const bool read = service && QueryServiceConfigW(service.get(), c, static_cast<DWORD>(config.size()), &needed) &&
                          QueryServiceStatus(service.get(), &status);
        EXPECT_TRUE(read) << "a service of a fresh prefix that cannot be read";
        if (!read) continue;
        const std::wstring display = c->lpDisplayName ? c->lpDisplayName : L"";
        // The cells follow the table's column order: type, name, display name, path, state, start
        // type. An empty display name becomes 无.
        rows.push_back({SvcTypeText(c->dwServiceType), name, display.empty() ? L"无" : display,
                        c->lpBinaryPathName ? c->lpBinaryPathName : L"", SvcStateText(status.dwCurrentState),
                        StartTypeText(c->dwStartType)});
    }
    return rows;
}

}  // namespace

TEST(RowOrderTest, RowsEqualAOneByOneReadInTheManagersOrder) {
    RemoveLeftoverTestServices();
    std::vector<std::unique_ptr<ScopedTestService>> services;
    for (int i = 0; i < 24; ++i) {
        TestServiceOptions options;
        options.displayName = L"顺序 " + std::to_wstring(i);
        // Number and start type vary together, so a row put together from two services shows: i =
        // 3 gives "顺序 3" and disabled, i = 4 gives "顺序 4" and on demand.
        options.startType = i % 2 ? SERVICE_DISABLED : SERVICE_DEMAND_START;
        services.push_back(std::make_unique<ScopedTestService>(options));
    }
    Win32ScmApi api;
    RecordingPrompter prompter;
    NTServiceControl control(api);
    CollectingRowSink sink;

    control.FillSvcLists(sink, 0, kAllServiceTypes, kAllStates);

    // Comparing vectors checks order as well as content. The services vector is still alive here,
    // so both reads see the same 24 test services.
    EXPECT_EQ(sink.rows, OneByOneRows());
    EXPECT_TRUE(prompter.shown.empty());
}
