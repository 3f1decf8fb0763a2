#pragma once
// Forwards every call to another ScmApi (the fake or the real manager) and
// writes down the calls that open, change and close, with the arguments a
// test checks: access rights, control codes, the codes of a configuration
// change, which kind of handle is closed, and notification requests. Calls
// may come from several threads; the inner port's calls are not serialized.
#include "service/ScmApi.h"

#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace varnicle::test {

class RecordingScmApi final : public ScmApi {
public:
    explicit RecordingScmApi(ScmApi& inner) : inner_(inner) {}

    // E.g. "OpenSCManager 1", "OpenService Svc 16", "StartService",
    // "ControlService 1", "ChangeServiceConfig -1 2 -1 tag", "DeleteService",
    // "Close service", "Close manager".
    std::vector<std::string> calls;

    SC_HANDLE OpenSCManager(DWORD access) override {
        Record("OpenSCManager " + std::to_string(access));
        SC_HANDLE handle = inner_.OpenSCManager(access);
        if (handle) {
            const std::lock_guard lock(mutex_);
            managers_.insert(handle);
        }
        return handle;
    }
    SC_HANDLE OpenService(SC_HANDLE manager, const wchar_t* name, DWORD access) override {
        Record("OpenService " + Narrow(name) + " " + std::to_string(access));
        SC_HANDLE handle = inner_.OpenService(manager, name, access);
        if (handle) {
            const std::lock_guard lock(mutex_);
            services_.insert(handle);
        }
        return handle;
    }
    BOOL EnumServicesStatusEx(SC_HANDLE manager, DWORD typeMask, DWORD stateMask, BYTE* buffer, DWORD size,
                              DWORD* needed, DWORD* returned, DWORD* resume) override {
        return inner_.EnumServicesStatusEx(manager, typeMask, stateMask, buffer, size, needed, returned, resume);
    }
    BOOL QueryServiceConfig(SC_HANDLE service, QUERY_SERVICE_CONFIGW* buffer, DWORD size, DWORD* needed) override {
        return inner_.QueryServiceConfig(service, buffer, size, needed);
    }
    BOOL QueryServiceConfig2(SC_HANDLE service, DWORD level, BYTE* buffer, DWORD size, DWORD* needed) override {
        return inner_.QueryServiceConfig2(service, level, buffer, size, needed);
    }
    BOOL EnumDependentServices(SC_HANDLE service, DWORD state, ENUM_SERVICE_STATUSW* buffer, DWORD bufferSize,
                               DWORD* bytesNeeded, DWORD* servicesReturned) override {
        return inner_.EnumDependentServices(service, state, buffer, bufferSize, bytesNeeded, servicesReturned);
    }
    BOOL QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status) override {
        return inner_.QueryServiceStatus(service, status);
    }
    BOOL QueryServiceStatusEx(SC_HANDLE service, SERVICE_STATUS_PROCESS* status) override {
        return inner_.QueryServiceStatusEx(service, status);
    }
    BOOL ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS* status) override {
        Record("ControlService " + std::to_string(control));
        return inner_.ControlService(service, control, status);
    }
    BOOL StartService(SC_HANDLE service) override {
        Record("StartService");
        return inner_.StartService(service);
    }
    BOOL ChangeServiceConfig(SC_HANDLE service, DWORD type, DWORD start, DWORD error, DWORD* tag) override {
        Record("ChangeServiceConfig " + Signed(type) + " " + Signed(start) + " " + Signed(error) +
                        (tag ? " tag" : " notag"));
        return inner_.ChangeServiceConfig(service, type, start, error, tag);
    }
    BOOL ChangeServiceConfig2(SC_HANDLE service, DWORD level, void* info) override {
        Record("ChangeServiceConfig2 " + std::to_string(level));
        return inner_.ChangeServiceConfig2(service, level, info);
    }
    BOOL DeleteService(SC_HANDLE service) override {
        Record("DeleteService");
        return inner_.DeleteService(service);
    }
    BOOL CloseServiceHandle(SC_HANDLE handle) override {
        {
            const std::lock_guard lock(mutex_);
            calls.push_back(managers_.erase(handle) ? "Close manager" : "Close service");
            services_.erase(handle);
        }
        return inner_.CloseServiceHandle(handle);
    }
    DWORD NotifyServiceStatusChange(SC_HANDLE service, DWORD mask, SERVICE_NOTIFYW* block) override {
        Record("NotifyServiceStatusChange " + std::to_string(mask));
        return inner_.NotifyServiceStatusChange(service, mask, block);
    }
    // Service handles opened through this port and not closed yet (a
    // notification request cannot outlive its handle).
    int OpenServiceHandles() {
        const std::lock_guard lock(mutex_);
        return static_cast<int>(services_.size());
    }
    DWORD LastError() override { return inner_.LastError(); }

    // The recorded calls of one kind only (those starting with `prefix`).
    std::vector<std::string> Only(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& call : calls)
            if (call.rfind(prefix, 0) == 0) out.push_back(call);
        return out;
    }

private:
    void Record(std::string call) {
        const std::lock_guard lock(mutex_);
        calls.push_back(std::move(call));
    }
    static std::string Signed(DWORD code) { return std::to_string(static_cast<long>(static_cast<int>(code))); }
    static std::string Narrow(const wchar_t* text) {
        std::string out;
        for (const wchar_t* p = text; p && *p; ++p) out += *p < 128 ? static_cast<char>(*p) : '?';
        return out;
    }

    ScmApi& inner_;
    std::mutex mutex_;
    std::set<SC_HANDLE> managers_;
    std::set<SC_HANDLE> services_;
};

}  // namespace varnicle::test
