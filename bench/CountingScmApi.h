/*
 * Each override wraps its forwarding call in a lambda and hands it to Timed under the method's own
 * name. Timed runs it, measures it, adds to the two public maps and returns the result unchanged.
 * Reading the maps, directly or through Total, takes no lock, so a reader must make sure that no
 * call is running on another thread.
 */
#pragma once
// Forwards every call to another ScmApi and counts and times the calls by
// name, so a benchmark can say how many manager calls one listed service
// costs and which of them cost the time. Calls may come from several
// threads: the counting is serialized, the calls themselves are not.
#include "service/ScmApi.h"

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace varnicle::bench {

class CountingScmApi final : public ScmApi {
public:
    explicit CountingScmApi(ScmApi& inner) : inner_(inner) {}

    // Calls by method name, failed ones included, since Timed does not look at the result. A name
    // is absent until its first call.
    std::map<std::string, long> counts;
    // Summed elapsed time by name, not an average. Calls that overlap on two threads both count in
    // full: two of 5 ms side by side add 10 ms.
    std::map<std::string, double> milliseconds;
    long Total() const {
        long total = 0;
        // With OpenService at 3 and LastError at 2 the total is 3; LastError still keeps its own
        // entries in both maps.
        for (const auto& [name, n] : counts) total += name == "LastError" ? 0 : n;
        return total;
    }

    SC_HANDLE OpenSCManager(DWORD access) override {
        return Timed("OpenSCManager", [&] { return inner_.OpenSCManager(access); });
    }
    SC_HANDLE OpenService(SC_HANDLE manager, const wchar_t* name, DWORD access) override {
        return Timed("OpenService", [&] { return inner_.OpenService(manager, name, access); });
    }
    BOOL EnumServicesStatusEx(SC_HANDLE manager, DWORD typeMask, DWORD stateMask, BYTE* buffer, DWORD size,
                              DWORD* needed, DWORD* returned, DWORD* resume) override {
        // A caller that first asks for the size and then for the data is counted twice, once for
        // each call.
        return Timed("EnumServicesStatusEx", [&] { return inner_.EnumServicesStatusEx(manager, typeMask, stateMask, buffer, size, needed, returned, resume); });
    }
    BOOL QueryServiceConfig(SC_HANDLE service, QUERY_SERVICE_CONFIGW* buffer, DWORD size, DWORD* needed) override {
        return Timed("QueryServiceConfig", [&] { return inner_.QueryServiceConfig(service, buffer, size, needed); });
    }
    BOOL QueryServiceConfig2(SC_HANDLE service, DWORD level, BYTE* buffer, DWORD size, DWORD* needed) override {
        return Timed("QueryServiceConfig2", [&] { return inner_.QueryServiceConfig2(service, level, buffer, size, needed); });
    }
    BOOL EnumDependentServices(SC_HANDLE service, DWORD state, ENUM_SERVICE_STATUSW* buffer, DWORD bufferSize,
                               DWORD* bytesNeeded, DWORD* servicesReturned) override {
        return Timed("EnumDependentServices", [&] {
            return inner_.EnumDependentServices(service, state, buffer, bufferSize, bytesNeeded, servicesReturned);
        });
    }
    BOOL QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status) override {
        return Timed("QueryServiceStatus", [&] { return inner_.QueryServiceStatus(service, status); });
    }
    BOOL QueryServiceStatusEx(SC_HANDLE service, SERVICE_STATUS_PROCESS* status) override {
        return Timed("QueryServiceStatusEx", [&] { return inner_.QueryServiceStatusEx(service, status); });
    }
    BOOL ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS* status) override {
        return Timed("ControlService", [&] { return inner_.ControlService(service, control, status); });
    }
    BOOL StartService(SC_HANDLE service) override {
        return Timed("StartService", [&] { return inner_.StartService(service); });
    }
    BOOL ChangeServiceConfig(SC_HANDLE service, DWORD type, DWORD start, DWORD error, DWORD* tag) override {
        return Timed("ChangeServiceConfig", [&] { return inner_.ChangeServiceConfig(service, type, start, error, tag); });
    }
    BOOL ChangeServiceConfig2(SC_HANDLE service, DWORD level, void* info) override {
        return Timed("ChangeServiceConfig2", [&] { return inner_.ChangeServiceConfig2(service, level, info); });
    }
    BOOL DeleteService(SC_HANDLE service) override {
        return Timed("DeleteService", [&] { return inner_.DeleteService(service); });
    }
    BOOL CloseServiceHandle(SC_HANDLE handle) override {
        return Timed("CloseServiceHandle", [&] { return inner_.CloseServiceHandle(handle); });
    }
    DWORD NotifyServiceStatusChange(SC_HANDLE service, DWORD mask, SERVICE_NOTIFYW* block) override {
        return Timed("NotifyServiceStatusChange", [&] { return inner_.NotifyServiceStatusChange(service, mask, block); });
    }
    DWORD LastError() override {
        // Works through Timed because the inner call runs before the bookkeeping, and the previous
        // Timed put the thread's error back.
        return Timed("LastError", [&] { return inner_.LastError(); });
    }

private:
    // The return type follows the lambda's, so one body serves SC_HANDLE, BOOL and DWORD. A call
    // returning void would not compile, as the result is held in a local.
    template <typename Call>
    auto Timed(const char* name, Call call) -> decltype(call()) {
        const auto start = std::chrono::steady_clock::now();
        auto result = call();
        // Taken before the lock, so waiting for another thread's bookkeeping is not charged to
        // this call.
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // The counting must leave the call's last error as the call left it.
        const DWORD error = GetLastError();
        {
            // Held for the map updates alone. Holding it across call() would queue up the other
            // threads' calls and distort their times.
            const std::lock_guard lock(mutex_);
            ++counts[name];
            milliseconds[name] += ms;
        }
        // Comes after the map updates, because inserting a new name allocates and may change the
        // thread's error.
        SetLastError(error);
        return result;
    }

    // Not owned: the wrapped object must outlive this one.
    ScmApi& inner_;
    std::mutex mutex_;
};

}  // namespace varnicle::bench
