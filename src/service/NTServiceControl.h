#pragma once
// The service control layer: every question put to the service control
// manager goes through here, over the ScmApi port. Each operation opens the
// manager and the service it needs and closes them (service first) before
// it returns; nothing is kept between calls, but for what a connection or a
// keeper the caller holds keeps for its lifetime. It shows nothing: what
// went wrong travels back to the caller as a code or a failure.
#include "service/FillWait.h"
#include "service/PendingWait.h"
#include "service/ScHandle.h"
#include "service/ScmApi.h"
#include "service/ServiceRecord.h"
#include "service/SvcConfig.h"
#include "service/SvcRowSink.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

namespace varnicle {

class LevelsAnswered;
class RowReader;

// Service type masks of the enumeration and its state selections.
inline constexpr std::int32_t kAllServiceTypes = 59;  // drivers and Win32 services
inline constexpr std::int32_t kAllDrivers = 11;
inline constexpr std::int32_t kAllWin32 = 48;
inline constexpr std::int32_t kActiveStates = 1;
inline constexpr std::int32_t kInactiveStates = 2;
inline constexpr std::int32_t kAllStates = 3;

bool IsWinNT();
// The zero-terminated text at an address the platform handed over, whole.
std::wstring PtrToStr(const wchar_t* text);

// A running service that needs another one.
struct Dependent {
    std::wstring name;
    std::wstring displayName;
};

// What a service needs and what needs it.
struct ServiceDependencies {
    std::vector<Dependent> needs;     // the services of its dependency list, in the list's order
    std::vector<std::wstring> groups; // the load-order groups of that list
    std::vector<Dependent> neededBy;  // every service that needs it, directly or not
};

// A service another one needs that keeps it from starting.
struct DependencyIssue {
    std::wstring name;
    std::int32_t code;  // ERROR_SERVICE_DOES_NOT_EXIST or ERROR_SERVICE_DISABLED
};

// Why a fill could not list every service: the step that failed and the
// system's code.
struct FillFailure {
    std::wstring step;  // "打开管理失败", "枚举服务失败"
    std::int32_t code = 0;
};
// What the window says of it: "API 读取失败 " and the step, then the
// system's text and number.
std::wstring FillFailureText(const FillFailure& failure);

// A fill's outcome: true when the records are every service it set out to list.
struct FillResult {
    std::optional<FillFailure> failure;
    bool stopped = false;  // the wait ended the reading early: nothing was listed
    explicit operator bool() const noexcept { return !failure; }
};

class NTServiceControl {
public:
    explicit NTServiceControl(ScmApi& api) : api_(api) {}

    // The manager port every query and command goes through.
    ScmApi& Port() const noexcept { return api_; }

    // The configuration, with the marks of its start where the manager
    // tells them (a call or two more on a manager that does not).
    SvcConfig GetSvcConfig(const std::wstring& name);
    // The services in the service's dependency list (all of them; groups
    // left out) that are missing or disabled; none when it cannot be read.
    std::vector<DependencyIssue> FailedDependencies(const std::wstring& name);
    // The services that need this one and are not stopped, the deepest
    // first (the order to stop them in); none when they cannot be read.
    std::vector<Dependent> ActiveDependents(const std::wstring& name);
    // The service's dependencies both ways, each service with its display
    // name (empty where that cannot be read); a list that cannot be read
    // is empty.
    ServiceDependencies DependenciesOf(const std::wstring& name);
    // The id of the process that runs the service; 0 when none runs it or
    // the status cannot be read.
    DWORD ProcessIdOf(const std::wstring& name);
    // The current state code, 0 when it cannot be read.
    std::int32_t GetSvcState(const std::wstring& name);
    // The current state and the controls the service accepts in it
    // (SERVICE_ACCEPT_*; a stopped or pending service accepts none), and
    // while it is pending its check point and wait hint; all 0 when they
    // cannot be read.
    struct SvcStatus {
        std::int32_t state = 0;
        std::int32_t controlsAccepted = 0;
        DWORD checkPoint = 0;
        DWORD waitHint = 0;
    };
    SvcStatus GetSvcStatus(const std::wstring& name);

    // How a wait for a state ended: the state was reached; the service
    // settled in another (it left the state it was in, and is not pending);
    // it stopped keeping the promise of its check point and wait hint (see
    // PendingWait.h); the pacer ended the wait; or the state could not be read.
    struct StateWait {
        enum class End { Reached, Settled, Stalled, Ended, Unreadable };
        End end = End::Unreadable;
        std::int32_t state = 0;  // the state last read; 0 when it could not be read
        DWORD waitHint = 0;      // the wait hint the service gave last
    };
    // Reads the service's status, `pacer` pausing between the readings,
    // until one of the ends above. The readings go through one handle.
    StateWait WaitForState(const std::wstring& name, std::int32_t target, WaitPacer& pacer);

    // Adds one record per enumerated service that passes the filters, in
    // the manager's order. RequiredType 0 lists every type; otherwise only
    // services whose type equals it exactly. A failure (the records added
    // are not all the services) is handed back, not shown. A record carries
    // the marks of a delayed or trigger start, and the delay of an automatic
    // one, where the manager tells them. Each state is the one the
    // enumeration reported, read for all records in one instant (a service
    // whose configuration cannot be read asks for its own).
    // With `wait`, the calling thread leaves the reading of the services to
    // other threads and waits as `wait` says meanwhile.
    // Refused (std::logic_error) while start-type changes run: the two would
    // race for the same handles.
    FillResult FillSvcLists(ServiceRecordSink& sink, std::int32_t RequiredType, std::int32_t TypeMask,
                            std::int32_t StateMask, FillWait* wait = nullptr);

    // Commands. Each sends one request and returns 0 when the manager
    // accepted it, else the system error code; none waits for the service
    // to reach its new state. SetSvcConfig leaves a code of -1
    // (SERVICE_NO_CHANGE) as it is and every text item of the configuration
    // untouched.
    std::int32_t StartSvc(const std::wstring& name);
    std::int32_t StopSvc(const std::wstring& name);
    std::int32_t PauseSvc(const std::wstring& name);
    std::int32_t ContinueSvc(const std::wstring& name);

    // What an uninstall did. The manager removes a service once it has
    // stopped and every handle to it is closed; one that still runs after
    // the delete is only marked, and goes when it stops (a service that
    // cannot stop, at the next start of the system).
    struct UninstallOutcome {
        std::int32_t code = 0;      // 0: the delete was taken; else why not (nothing deleted)
        std::int32_t stopCode = 0;  // 0: it stopped, or did not run; else why its stop failed
        std::int32_t state = 0;     // its state after the delete; 0 when that could not be read
        bool marked = false;        // deleted, but not stopped: it stays until it stops
    };
    // Stops the service, waits for the stop as WaitForState does (with
    // `pacer`; without one it does not wait) and deletes it. It asks for the
    // rights to delete, stop and read the state together, and where the
    // service's security grants delete alone, deletes with that and stops
    // through a handle of its own (whose refusal is the stop's outcome).
    UninstallOutcome Uninstall(const std::wstring& name, WaitPacer* pacer = nullptr);
    std::int32_t SetSvcConfig(const std::wstring& name, std::int32_t ServiceType, std::int32_t StartType,
                              std::int32_t ErrorControl, DWORD* TagAddress = nullptr);

    // While a connection lives, the commands go through its one manager
    // handle instead of opening and closing one each: a run of hundreds of
    // changes pays for the connection once. Without one (the manager
    // refused it) each command opens its own, as it would anyway.
    class ManagerConnection {
    public:
        explicit ManagerConnection(NTServiceControl& services);
        ~ManagerConnection();
        ManagerConnection(const ManagerConnection&) = delete;
        ManagerConnection& operator=(const ManagerConnection&) = delete;

    private:
        NTServiceControl& services_;
        ScHandle manager_;
        SC_HANDLE previous_;
    };

    // While it lives, start-type changes run on other threads through this
    // object: a fill and a new keeper of handles are refused meanwhile
    // (std::logic_error), whichever window asks, and a keeper or connection
    // going away waits for the commands under way.
    class ChangesRunning {
    public:
        explicit ChangesRunning(NTServiceControl& services);
        ~ChangesRunning();
        ChangesRunning(const ChangesRunning&) = delete;
        ChangesRunning& operator=(const ChangesRunning&) = delete;

    private:
        NTServiceControl& services_;
    };
    // Whether start-type changes run now.
    bool ChangesUnderWay() const;

    // While it lives, a fill reads the services through a manager handle of
    // its own, opens each with the right to change its configuration as
    // well (where the manager grants it), and keeps the handle; a command
    // for a kept service that asks no more than that goes through it,
    // without an open and a close of its own. A run that reads every
    // service and then changes many pays one open per service, not two.
    // Every kept handle closes when it goes, the services before the
    // manager. The manager keeps a deleted service listed while a handle to
    // it is open: let it go before the next fill. Refused
    // (std::logic_error) while start-type changes run.
    class KeptServices {
    public:
        // `administrator`: the program runs as a member of Administrators,
        // so a service refusing the right to change is the service's own
        // settings, and the next one is asked all the same; otherwise most
        // services refuse it and a few refusals end the asking (OpenForChange
        // asks again for the services a run will change).
        explicit KeptServices(NTServiceControl& services, bool administrator = false);
        ~KeptServices();
        KeptServices(const KeptServices&) = delete;
        KeptServices& operator=(const KeptServices&) = delete;

        // Closes every kept service handle now, a few at once: each close is
        // a round trip to the manager. Further fills keep nothing more.
        void Close();
        // Whether the manager lets this program change the service: 0 when
        // its kept handle has the right or an open asking for it now is
        // granted (the handle then kept for the change), else the manager's
        // code (ERROR_ACCESS_DENIED: refused for rights). Not while changes run.
        std::int32_t OpenForChange(const std::wstring& name);

    private:
        friend class NTServiceControl;
        // The service opened by `reader` for its row, with the right to
        // change it while the manager grants that; `changeable` says
        // whether it did.
        ScHandle Open(RowReader& reader, const std::wstring& name, bool& changeable);
        void Keep(const std::wstring& name, ScHandle service);
        // A kept handle of the service; null when none is kept.
        SC_HANDLE Find(const std::wstring& name);

        NTServiceControl& services_;
        KeptServices* previous_;
        ScHandle manager_;  // declared before the services: closed after them
        bool administrator_;
        std::atomic<int> refusals_{0};  // rows refused the right to change
        std::mutex mutex_;
        std::map<std::wstring, ScHandle> kept_;
    };

private:
    // The service's configuration record into `buffer`; 0 or the code.
    // With `marks` and `levels`, the start's marks are read through the same handle.
    std::int32_t QueryConfigRecord(const std::wstring& name, std::vector<QUERY_SERVICE_CONFIGW>& buffer,
                                   StartMarks* marks = nullptr, LevelsAnswered* levels = nullptr,
                                   std::optional<bool>* delay = nullptr);
    // GetSvcConfig within a run that has learnt `levels`; `delay` learns the
    // delay of an automatic start where the manager answers it.
    SvcConfig ConfigWithMarks(const std::wstring& name, LevelsAnswered& levels,
                              std::optional<bool>* delay = nullptr);
    // The services that need this one, directly or not, in `state`
    // (SERVICE_ACTIVE, SERVICE_STATE_ALL), the deepest first. A list that
    // grew between the sizing and the reading is asked for again.
    std::vector<Dependent> DependentsIn(const std::wstring& name, DWORD state);
    // WaitForState through an open handle with SERVICE_QUERY_STATUS.
    StateWait WaitOn(SC_HANDLE service, std::int32_t target, WaitPacer& pacer);
    template <class Request>
    std::int32_t Command(const std::wstring& name, DWORD access, Request request);
    std::int32_t SendControl(const std::wstring& name, DWORD access, DWORD control);
    // The records of one enumeration pass added to `sink`, read through
    // the fill's `manager` on up to kRowReaders threads at once.
    // `keep` keeps the services' handles (the fill goes through its manager);
    // `levels` is what the fill has learnt of the optional levels;
    // `wait`, when given, is how the calling thread waits for the readers;
    // `read` counts the services read.
    // False when the wait ended the reading early (nothing added then).
    bool AddRecords(ServiceRecordSink& sink, const ENUM_SERVICE_STATUS_PROCESSW* entries, size_t count,
                    std::int32_t RequiredType, SC_HANDLE manager, LevelsAnswered& levels, KeptServices* keep,
                    FillWait* wait, std::atomic<size_t>& read);
    // The record of one entry; none for a service left out. Safe to call
    // from several threads at once, each with its own reader: the separate
    // queries it may fall back on keep nothing in this object.
    std::optional<ServiceRecord> RecordOf(const ENUM_SERVICE_STATUS_PROCESSW& entry, std::int32_t RequiredType,
                                          RowReader& reader, KeptServices* keep);
    // The calling thread and three more (or four, while the calling thread
    // waits). Measured under Wine on two cores: fewer leave the manager's
    // side idle between calls, more only queue behind each other there.
    static constexpr size_t kRowReaders = 4;

    ScmApi& api_;
    // Guards the three below: commands (on the changes' threads) read them
    // shared for as long as they use them; whatever sets them waits.
    mutable std::shared_mutex state_;
    SC_HANDLE connection_ = nullptr;  // the live connection's manager handle, if any
    KeptServices* kept_ = nullptr;    // the live keeper of service handles, if any
    int changesRunning_ = 0;
    // The manager refused the per-user service bits in an enumeration's
    // mask (older than their Windows): it is asked without them from then on.
    std::atomic<bool> userServiceBitsRefused_{false};
};

}  // namespace varnicle
