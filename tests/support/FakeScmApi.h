#pragma once
// A service control manager in memory that behaves like the real one where
// the service layer relies on it (buffer sizing, partial enumeration with a
// resume position, texts laid out inside the caller's buffer) and lets a
// test step in between calls: add or delete a service between two requests,
// refuse a call with a given error, count calls and check handle hygiene.
// Calls may come from several threads: they are served one at a time (the
// hooks below included, which may use Find and Remove), and the last error
// is, as the platform's, the calling thread's.
#include "service/ConfigLevels.h"
#include "service/ScmApi.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <cstdint>
#include <string>
#include <vector>

namespace varnicle::test {

// One trigger of a trigger start, as the trigger level reports it.
struct FakeTrigger {
    DWORD type = SERVICE_TRIGGER_TYPE_CUSTOM;  // SERVICE_TRIGGER_TYPE_*
    DWORD action = kTriggerStartsService;
    GUID subtype{};

    bool operator==(const FakeTrigger&) const = default;
};

struct FakeService {
    std::wstring name;
    std::wstring displayName;
    std::wstring binaryPath = L"C:\\fake\\svc.exe";
    std::wstring startName = L"LocalSystem";
    std::wstring loadOrderGroup;
    std::vector<std::wstring> dependencies;
    // The description the manager keeps (SERVICE_CONFIG_DESCRIPTION).
    std::wstring description;
    DWORD serviceType = SERVICE_WIN32_OWN_PROCESS;
    DWORD startType = SERVICE_DEMAND_START;
    DWORD errorControl = SERVICE_ERROR_NORMAL;
    DWORD tagId = 0;
    DWORD state = SERVICE_STOPPED;
    // The id of the process the status reports (the manager's 0 when none runs it).
    DWORD processId = 0;
    // The state a start leaves it in (a service that hangs: SERVICE_START_PENDING).
    DWORD startedState = SERVICE_RUNNING;
    // The state a stop leaves it in (a service that hangs: SERVICE_STOP_PENDING).
    DWORD stoppedState = SERVICE_STOPPED;
    // A slow but healthy service: a stop (a start) leaves it pending for
    // this many readings of its status, its check point one higher at each,
    // before it reaches stoppedState (startedState); 0: at once.
    int stopReadings = 0;
    int startReadings = 0;
    // What its status reports while it is pending.
    DWORD checkPoint = 0;
    DWORD waitHint = 0;
    // Readings left of a slow stop or start, and the state they end in.
    int readingsLeft = 0;
    DWORD pendingEnd = 0;
    // Deleted while it ran or was open: the manager keeps it (listed, opened,
    // read; changed and deleted again only with 1072) until it has stopped
    // and its last handle is closed.
    bool markedForDelete = false;
    // A start fails with this code (0: as the state and start type say).
    DWORD startError = 0;
    // OpenService of this service fails with this code (0: it opens).
    DWORD openError = 0;
    // OpenService with SERVICE_QUERY_CONFIG fails with this code.
    DWORD configError = 0;
    // OpenService with SERVICE_QUERY_STATUS fails with this code.
    DWORD statusError = 0;
    // OpenService with SERVICE_CHANGE_CONFIG fails with this code.
    DWORD changeError = 0;
    // The controls it accepts while running or paused (none otherwise):
    // another is refused with ERROR_INVALID_SERVICE_CONTROL.
    DWORD controlsAccepted = SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_PAUSE_CONTINUE;
    // The rights the service's security grants: an open asking for any
    // other is refused (ERROR_ACCESS_DENIED).
    DWORD granted = SERVICE_ALL_ACCESS;
    // The levels newer managers keep (answered only by a fake that answers
    // them, see FakeScmApi::newerLevels): the delayed automatic start, the
    // triggers, and the launch protection (SERVICE_LAUNCH_PROTECTED_*). A
    // protected service refuses every change and control with
    // ERROR_ACCESS_DENIED, as Windows refuses them to unprotected callers.
    bool delayedAutoStart = false;
    std::vector<FakeTrigger> triggers;
    DWORD launchProtected = 0;
};

// A service with the given name, type and state; its display name is
// "显示 " and the name, its path C:\svc\<name>.exe.
FakeService MakeService(const std::wstring& name, DWORD type = SERVICE_WIN32_OWN_PROCESS,
                        DWORD state = SERVICE_STOPPED);

class FakeScmApi final : public ScmApi {
public:
    // Services in the order the enumeration returns them.
    std::vector<FakeService> services;

    DWORD openManagerError = 0;       // OpenSCManager fails with it
    DWORD enumSizingError = 0;        // a sizing request (no buffer) fails with it
    DWORD enumDataError = 0;          // a data request (buffer given) fails with it
    int enumDataErrorOnPass = 0;      // ... from this data request on (0 = first)
    DWORD extraBytesReported = 0;     // sizing reports this much more than used (as Wine does)
    // A buffer too small for every service gets none of them (as Wine's
    // manager answers, ignoring the resume position) rather than those that fit.
    bool fillsAllOrNothing = false;
    // The delayed-start, trigger and launch-protected levels are answered
    // as Windows answers them; false answers them with ERROR_INVALID_LEVEL
    // (124), as Wine and old Windows do.
    bool newerLevels = false;
    // A start of a per-user template fails with this (nobody starts a
    // template; the manager starts its instances at logon).
    static constexpr DWORD kTemplateStartError = ERROR_NOT_SUPPORTED;

    // Runs before each EnumServicesStatusEx; `call` counts from 0.
    std::function<void(int call)> beforeEnum;
    // The buffer size of every EnumServicesStatusEx that gave one, in order.
    std::vector<DWORD> enumBufferSizes;
    // Runs before each EnumDependentServices; `call` counts from 0.
    std::function<void(int call)> beforeEnumDependents;
    // Runs before each OpenService with the name and access asked for.
    std::function<void(const std::wstring& name, DWORD access)> beforeOpenService;
    // Runs between the sizing and the data query of QueryServiceConfig.
    std::function<void(FakeService& service)> betweenConfigQueries;
    // Runs after each description query (QueryServiceConfig2) that was
    // refused for too small a buffer.
    std::function<void(FakeService& service)> betweenDescriptionQueries;

    // The masks of the latest enumeration request.
    DWORD lastTypeMask = 0;
    // A manager older than per-user services: their bits in an
    // enumeration's type mask are an invalid parameter.
    bool refusesUserServiceBits = false;
    DWORD lastStateMask = 0;

    // Every call by name, in order ("OpenSCManager", "OpenService", ...).
    std::vector<std::string> calls;
    int CallCount(const std::string& name) const;
    // The level of every QueryServiceConfig2, in order; how often one was asked.
    std::vector<DWORD> levelsAsked;
    int LevelQueries(DWORD level) const;
    // Handles opened and not closed yet.
    int OpenHandles() const {
        const std::lock_guard lock(mutex_);
        return static_cast<int>(handles_.size());
    }
    // True when some manager handle was closed while a service handle
    // opened through it was still open.
    bool closedManagerBeforeService = false;

    FakeService* Find(const std::wstring& name);
    void Remove(const std::wstring& name);
    // The services that need `name`, directly or not, the deepest first
    // (each before whatever it needs), as EnumDependentServices lists them.
    std::vector<FakeService*> DependentsOf(const std::wstring& name);
    // Notices queued to a thread whose callbacks have not run yet.
    int UndeliveredNotices() const { return undeliveredNotices_.load(); }

    // Notification requests: refused with this code (0: accepted and kept
    // until Announce or the handle's closing); the next one only with
    // notifyErrorOnce. A manager call made from inside a notice's callback
    // fails the test.
    DWORD notifyError = 0;
    DWORD notifyErrorOnce = 0;
    // Delivers a notice `triggered` (SERVICE_NOTIFY_*) of the service, with
    // its current state and `status` as the outcome, to each request for it
    // whose mask holds `triggered`: queued as the platform does, to run when
    // the thread next waits alertably. The requests end. How many got it.
    // Drivers get nothing, as on Windows.
    int Announce(const std::wstring& name, DWORD triggered, DWORD status = ERROR_SUCCESS);
    // Requests accepted and neither delivered nor cancelled.
    int PendingNotifications() const {
        const std::lock_guard lock(mutex_);
        return static_cast<int>(notifications_.size());
    }

    SC_HANDLE OpenSCManager(DWORD access) override;
    SC_HANDLE OpenService(SC_HANDLE manager, const wchar_t* name, DWORD access) override;
    BOOL EnumServicesStatusEx(SC_HANDLE manager, DWORD typeMask, DWORD stateMask, BYTE* buffer, DWORD bufferSize,
                              DWORD* bytesNeeded, DWORD* servicesReturned, DWORD* resumeHandle) override;
    BOOL QueryServiceConfig(SC_HANDLE service, QUERY_SERVICE_CONFIGW* buffer, DWORD bufferSize,
                            DWORD* bytesNeeded) override;
    // Answers the description level, and the delayed-start, trigger and
    // launch-protected levels when newerLevels says so; every other level
    // fails with 124.
    BOOL QueryServiceConfig2(SC_HANDLE service, DWORD infoLevel, BYTE* buffer, DWORD bufferSize,
                             DWORD* bytesNeeded) override;
    BOOL QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status) override;
    BOOL QueryServiceStatusEx(SC_HANDLE service, SERVICE_STATUS_PROCESS* status) override;
    BOOL EnumDependentServices(SC_HANDLE service, DWORD state, ENUM_SERVICE_STATUSW* buffer, DWORD bufferSize,
                               DWORD* bytesNeeded, DWORD* servicesReturned) override;
    BOOL ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS* status) override;
    BOOL StartService(SC_HANDLE service) override;
    BOOL ChangeServiceConfig(SC_HANDLE service, DWORD serviceType, DWORD startType, DWORD errorControl,
                             DWORD* tagId) override;
    BOOL ChangeServiceConfig2(SC_HANDLE service, DWORD infoLevel, void* info) override;
    BOOL DeleteService(SC_HANDLE service) override;
    BOOL CloseServiceHandle(SC_HANDLE handle) override;
    DWORD NotifyServiceStatusChange(SC_HANDLE service, DWORD mask, SERVICE_NOTIFYW* block) override;
    DWORD LastError() override { return lastError_; }

private:
    struct Handle {
        bool isManager;
        std::wstring service;  // for a service handle
        DWORD access;
        SC_HANDLE manager;     // for a service handle: the manager it came from
    };
    // Adds a call to `calls` (under the lock).
    void Record(const char* call);
    BOOL Fail(DWORD error) {
        lastError_ = error;
        return FALSE;
    }
    BOOL Succeed() {
        lastError_ = 0;
        return TRUE;
    }
    SC_HANDLE NewHandle(Handle handle);
    // The newer levels' records, laid out as QueryServiceConfig2 lays them.
    BOOL QueryNewerLevel(const FakeService& s, DWORD infoLevel, BYTE* buffer, DWORD bufferSize,
                         DWORD* bytesNeeded);
    Handle* Get(SC_HANDLE handle);
    FakeService* ServiceOf(SC_HANDLE handle, DWORD access);
    // A status reading: a slow stop or start takes one more step.
    static void Read(FakeService& service);
    // Lets a service marked for deletion go once it has stopped and no
    // handle to it is open.
    void RemoveIfDone(const std::wstring& name);

    mutable std::recursive_mutex mutex_;  // recursive: a hook may call Find or Remove
    std::map<SC_HANDLE, Handle> handles_;
    struct Notification {
        std::wstring service;
        DWORD mask;
        SERVICE_NOTIFYW* block;
    };
    std::map<SC_HANDLE, Notification> notifications_;  // by the handle it was asked on
    std::uintptr_t nextHandle_ = 0x1000;
    static inline thread_local DWORD lastError_ = 0;
    int enumCalls_ = 0;
    int enumDataRequests_ = 0;
    int enumDependentsCalls_ = 0;
    static inline std::atomic<int> undeliveredNotices_{0};
};

}  // namespace varnicle::test
