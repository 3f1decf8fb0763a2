// The rows of a long enumeration are read on several threads at once: each
// row must still be exactly the row its service gets when listed alone (read
// on the calling thread only), in the enumeration's order, whatever happens
// to the service between the enumeration and its read, and every thread
// must be joined and every handle closed on every path.
#include "service/NTServiceControl.h"
#include "support/CollectingRowSink.h"
#include "support/FakeScmApi.h"
#include "support/RecordingPrompter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace varnicle;
using namespace varnicle::test;

namespace {

constexpr int kServices = 40;

// Services of every type and state; the odd ones spread over the list.
std::vector<FakeService> Services() {
    const DWORD types[] = {SERVICE_WIN32_OWN_PROCESS, SERVICE_WIN32_SHARE_PROCESS, SERVICE_KERNEL_DRIVER, 272};
    const DWORD states[] = {SERVICE_STOPPED, SERVICE_RUNNING, SERVICE_PAUSED};
    std::vector<FakeService> services;
    for (int i = 0; i < kServices; ++i)
        services.push_back(MakeService(L"Svc" + std::to_wstring(i), types[i % 4], states[i % 3]));
    return services;
}

bool IsOdd(const FakeService& service) { return std::stoi(service.name.substr(3)) % 7 == 3; }

struct Oddity {
    const char* what;
    // Makes the named services odd in `api`.
    void (*apply)(FakeScmApi& api, const std::set<std::wstring>& names);
};

const Oddity kOddities[] = {
    {"deleted between the enumeration and its read",
     [](FakeScmApi& api, const std::set<std::wstring>& names) {
         api.beforeOpenService = [&api, names](const std::wstring& name, DWORD) {
             if (names.count(name)) api.Remove(name);
         };
     }},
    {"grants the status right only",
     [](FakeScmApi& api, const std::set<std::wstring>& names) {
         for (const auto& name : names) api.Find(name)->configError = ERROR_ACCESS_DENIED;
     }},
    {"grants the configuration right only",
     [](FakeScmApi& api, const std::set<std::wstring>& names) {
         for (const auto& name : names) api.Find(name)->statusError = ERROR_ACCESS_DENIED;
     }},
    {"refuses every open",
     [](FakeScmApi& api, const std::set<std::wstring>& names) {
         for (const auto& name : names) api.Find(name)->openError = ERROR_ACCESS_DENIED;
     }},
    {"has a configuration larger than the reused buffer",
     [](FakeScmApi& api, const std::set<std::wstring>& names) {
         for (const auto& name : names) api.Find(name)->binaryPath += L" --pad=" + std::wstring(4100, L'x');
     }},
};

struct Fill {
    std::vector<SvcRow> rows;
    std::set<std::thread::id> readers;  // the threads that opened a service
    int openHandles = 0;
    bool closedManagerBeforeService = false;
    size_t prompts = 0;
};

Fill FillWith(const std::vector<FakeService>& services, const Oddity& oddity, std::int32_t RequiredType,
              std::int32_t TypeMask) {
    FakeScmApi api;
    RecordingPrompter prompter;
    NTServiceControl control(api);
    CollectingRowSink sink;
    Fill fill;
    api.services = services;
    std::set<std::wstring> odd;
    for (const auto& service : services)
        if (IsOdd(service)) odd.insert(service.name);
    oddity.apply(api, odd);
    // The oddity's own hook, if any, still runs.
    api.beforeOpenService = [&fill, hook = api.beforeOpenService](const std::wstring& name, DWORD access) {
        fill.readers.insert(std::this_thread::get_id());  // the fake serves one call at a time
        if (hook) hook(name, access);
    };
    control.FillSvcLists(sink, RequiredType, TypeMask, kAllStates);
    fill.rows = sink.rows;
    fill.openHandles = api.OpenHandles();
    fill.closedManagerBeforeService = api.closedManagerBeforeService;
    fill.prompts = prompter.shown.size();
    return fill;
}

}  // namespace

TEST(FillSharedReadsTest, EveryRowIsTheRowItsServiceGetsAloneInTheSameOrder) {
    struct Filter {
        std::int32_t RequiredType, TypeMask;
    };
    for (const Filter filter : {Filter{0, kAllServiceTypes}, Filter{SERVICE_WIN32_OWN_PROCESS, kAllWin32}}) {
        for (const Oddity& oddity : kOddities) {
            SCOPED_TRACE(oddity.what);
            SCOPED_TRACE(filter.RequiredType);
            const Fill shared = FillWith(Services(), oddity, filter.RequiredType, filter.TypeMask);

            std::vector<SvcRow> alone;
            for (const FakeService& service : Services()) {
                const Fill one = FillWith({service}, oddity, filter.RequiredType, filter.TypeMask);
                ASSERT_LE(one.readers.size(), 1u);
                alone.insert(alone.end(), one.rows.begin(), one.rows.end());
            }
            EXPECT_GT(shared.readers.size(), 1u) << "the rows were read on one thread";
            EXPECT_EQ(shared.rows, alone);
            EXPECT_GT(shared.rows.size(), 5u);
            EXPECT_EQ(shared.openHandles, 0);
            EXPECT_FALSE(shared.closedManagerBeforeService);
            EXPECT_EQ(shared.prompts, 0u);
        }
    }
}

// A read that throws (here the fake's hook; in the program, memory running
// out) ends the fill with that exception, but only once every thread has
// ended, with every handle closed, whichever row it was.
TEST(FillSharedReadsTest, ReadThatThrowsReachesTheCallerAfterEveryThreadEnded) {
    for (const std::wstring failing : {L"Svc0", L"Svc1", L"Svc39"}) {
        SCOPED_TRACE(std::string(failing.begin(), failing.end()));
        FakeScmApi api;
        RecordingPrompter prompter;
        NTServiceControl control(api);
        CollectingRowSink sink;
        api.services = Services();
        api.beforeOpenService = [&failing](const std::wstring& name, DWORD) {
            if (name == failing) throw std::runtime_error("read failed");
        };

        EXPECT_THROW(control.FillSvcLists(sink, 0, kAllServiceTypes, kAllStates), std::runtime_error);
        EXPECT_EQ(api.OpenHandles(), 0);
        EXPECT_FALSE(api.closedManagerBeforeService);
    }
}
