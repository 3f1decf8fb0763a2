// Reload benchmark: the time of a full table reload (GetServiceList) with
// Wine's services plus 500 services of the test service, against a minimal
// enumerator that asks the manager only what the table needs, and the
// manager calls one listed service costs. Prints figures; asserts nothing.
#include "CountingScmApi.h"
#include "mainwindow/Form1.h"
#include "service/Win32ScmApi.h"
#include "support/CollectingRowSink.h"
#include "support/FakeEnvironment.h"
#include "support/RecordingPrompter.h"
#include "support/ServiceFixture.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace varnicle;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kExtraServices = 500;
constexpr int kRounds = 7;

double MedianMs(const std::function<void()>& run) {
    std::vector<double> times;
    for (int i = 0; i < kRounds; ++i) {
        const auto start = Clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// One manager handle, one enumeration, one configuration query per service.
size_t MinimalEnumeration() {
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, GENERIC_READ);
    std::vector<BYTE> buffer(1 << 21);
    DWORD needed = 0, count = 0, resume = 0;
    EnumServicesStatusExW(manager, SC_ENUM_PROCESS_INFO, SERVICE_DRIVER | SERVICE_WIN32, SERVICE_STATE_ALL,
                          buffer.data(), static_cast<DWORD>(buffer.size()), &needed, &count, &resume, nullptr);
    const auto* entries = reinterpret_cast<const ENUM_SERVICE_STATUS_PROCESSW*>(buffer.data());
    std::vector<BYTE> config(16384);
    size_t listed = 0;
    for (DWORD i = 0; i < count; ++i) {
        SC_HANDLE service = OpenServiceW(manager, entries[i].lpServiceName, SERVICE_QUERY_CONFIG);
        if (!service) continue;
        if (QueryServiceConfigW(service, reinterpret_cast<QUERY_SERVICE_CONFIGW*>(config.data()),
                                static_cast<DWORD>(config.size()), &needed))
            ++listed;
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
    return listed;
}

}  // namespace

int main() {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    test::RemoveLeftoverTestServices();

    std::printf("creating %d services...\n", kExtraServices);
    std::vector<std::unique_ptr<test::ScopedTestService>> extra;
    for (int i = 0; i < kExtraServices; ++i) {
        test::TestServiceOptions options;
        options.displayName = L"基准测试服务 " + std::to_wstring(i);
        extra.push_back(std::make_unique<test::ScopedTestService>(options));
    }

    Win32ScmApi real;
    bench::CountingScmApi counting(real);
    test::RecordingPrompter prompter;
    NTServiceControl services(counting, prompter);
    test::FakeEnvironment environment;
    Form1 form(services, prompter, environment);
    form.Create();

    const double reloadMs = MedianMs([&] { form.GetServiceList(-1); });
    const double fillMs = MedianMs([&] {
        test::CollectingRowSink sink;
        services.FillSvcLists(sink, 0, kAllServiceTypes, kAllStates);
    });
    size_t minimalRows = 0;
    const double minimalMs = MedianMs([&] { minimalRows = MinimalEnumeration(); });

    counting.counts.clear();
    form.GetServiceList(-1);
    const auto rows = static_cast<double>(form.List1[1].ListCount());

    std::printf("rows listed:                  %.0f (minimal enumerator: %zu)\n", rows, minimalRows);
    std::printf("GetServiceList median:        %.1f ms over %d runs\n", reloadMs, kRounds);
    std::printf("  of which the enumeration:   %.1f ms (FillSvcLists into memory)\n", fillMs);
    std::printf("minimal enumerator median:    %.1f ms\n", minimalMs);
    std::printf("ratio reload / minimal:       %.2f\n", reloadMs / minimalMs);
    std::printf("manager calls per service:    %.2f (LastError not counted)\n",
                static_cast<double>(counting.Total()) / rows);
    for (const auto& [name, n] : counting.counts)
        std::printf("  %-22s %6ld  (%.2f per service)\n", name.c_str(), n, static_cast<double>(n) / rows);
    std::printf("prompts shown: %zu\n", prompter.shown.size());
    std::printf("deleting the services...\n");
    return 0;
}
