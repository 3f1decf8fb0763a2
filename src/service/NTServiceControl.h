#pragma once
// The service control layer: every question put to the service control
// manager goes through here, over the ScmApi port. Each operation opens the
// manager and the service it needs and closes them (service first) before
// it returns; nothing is kept between calls, but for what a session or a
// keeper the caller holds keeps for its lifetime.
#include "platform/Prompter.h"
#include "service/FillWait.h"
#include "service/ScHandle.h"
#include "service/ScmApi.h"
#include "service/SvcConfig.h"
#include "service/SvcRowSink.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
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
// The system's message for an error code, or a fixed name for 0 and 1055,
// or "UNKNOWN_ERROR " and the code.
std::wstring SvcErrorText(std::int32_t code);

// A running service that needs another one.
struct Dependent {
    std::wstring name;
    std::wstring displayName;
};

// A service another one needs that keeps it from starting.
struct DependencyIssue {
    std::wstring name;
    std::int32_t code;  // ERROR_SERVICE_DOES_NOT_EXIST or ERROR_SERVICE_DISABLED
};

class NTServiceControl {
public:
    // `prompter` shows the enumeration's own failure messages.
    NTServiceControl(ScmApi& api, Prompter& prompter) : api_(api), prompter_(prompter) {}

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
    // The current state code, 0 when it cannot be read.
    std::int32_t GetSvcState(const std::wstring& name);

    // Appends one row per enumerated service that passes the filters.
    // RequiredType 0 lists every type; otherwise only services whose type
    // equals it exactly. False when the enumeration failed (and said so):
    // the rows appended are not all the services. The start cell carries
    // the marks of a delayed or trigger start where the manager tells them.
    // Each state cell is the state the enumeration reported, read for all
    // rows in one instant (a row whose configuration cannot be read asks
    // for its own).
    // With `wait`, the calling thread leaves the reading of the rows to
    // other threads and waits as `wait` says meanwhile.
    bool FillSvcLists(SvcRowSink& lists, std::int32_t RequiredType, std::int32_t TypeMask,
                      std::int32_t StateMask, FillWait* wait = nullptr);
    // The services of the latest fill whose configuration says that the
    // system cannot start without them (error control critical), in the
    // order of the rows. A profile must not take them away unasked.
    const std::vector<std::wstring>& CriticalOfLastFill() const noexcept { return critical_; }

    // Commands. Each sends one request and returns 0 when the manager
    // accepted it, else the system error code; none waits for the service
    // to reach its new state. DeleteSvc sends a stop first and ignores its
    // outcome. SetSvcConfig leaves a code of -1 (SERVICE_NO_CHANGE) as it is
    // and every text item of the configuration untouched.
    std::int32_t StartSvc(const std::wstring& name);
    std::int32_t StopSvc(const std::wstring& name);
    std::int32_t PauseSvc(const std::wstring& name);
    std::int32_t ContinueSvc(const std::wstring& name);
    std::int32_t DeleteSvc(const std::wstring& name);
    std::int32_t SetSvcConfig(const std::wstring& name, std::int32_t ServiceType, std::int32_t StartType,
                              std::int32_t ErrorControl, DWORD* TagAddress = nullptr);

    // While a session lives, the commands go through its one manager
    // connection instead of opening and closing one each: a run of hundreds
    // of changes pays for the connection once. Without a connection (the
    // manager refused it) each command opens its own, as it would anyway.
    class ManagerSession {
    public:
        explicit ManagerSession(NTServiceControl& services);
        ~ManagerSession();
        ManagerSession(const ManagerSession&) = delete;
        ManagerSession& operator=(const ManagerSession&) = delete;

    private:
        NTServiceControl& services_;
        ScHandle manager_;
        SC_HANDLE previous_;
    };

    // While it lives, a fill reads the services through a manager handle of
    // its own, opens each with the right to change its configuration as
    // well (where the manager grants it), and keeps the handle; a command
    // for a kept service that asks no more than that goes through it,
    // without an open and a close of its own. A run that reads every
    // service and then changes many pays one open per service, not two.
    // Every kept handle closes when it goes, the services before the
    // manager. The manager keeps a deleted service listed while a handle to
    // it is open: let it go before the next fill.
    class KeptServices {
    public:
        explicit KeptServices(NTServiceControl& services);
        ~KeptServices();
        KeptServices(const KeptServices&) = delete;
        KeptServices& operator=(const KeptServices&) = delete;

        // Closes every kept service handle now, a few at once: each close is
        // a round trip to the manager. Further fills keep nothing more.
        void Close();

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
        std::atomic<int> refusals_{0};  // rows refused the right to change
        std::mutex mutex_;
        std::map<std::wstring, ScHandle> kept_;
    };

private:
    // The service's configuration record into `buffer`; 0 or the code.
    // With `marks` and `levels`, the start's marks are read through the same handle.
    std::int32_t QueryConfigRecord(const std::wstring& name, std::vector<QUERY_SERVICE_CONFIGW>& buffer,
                                   StartMarks* marks = nullptr, LevelsAnswered* levels = nullptr);
    // GetSvcConfig within a run that has learnt `levels`.
    SvcConfig ConfigWithMarks(const std::wstring& name, LevelsAnswered& levels);
    template <class Request>
    std::int32_t Command(const std::wstring& name, DWORD access, Request request);
    std::int32_t SendControl(const std::wstring& name, DWORD access, DWORD control);
    // The rows of one enumeration pass appended to `lists`, read through
    // the fill's `manager` on up to kRowReaders threads at once.
    // `keep` keeps the rows' handles (the fill goes through its manager);
    // `levels` is what the fill has learnt of the optional levels;
    // `wait`, when given, is how the calling thread waits for the readers;
    // `read` counts the rows read.
    void AddRows(SvcRowSink& lists, const ENUM_SERVICE_STATUS_PROCESSW* entries, size_t count,
                 std::int32_t RequiredType, SC_HANDLE manager, LevelsAnswered& levels, KeptServices* keep,
                 FillWait* wait, std::atomic<size_t>& read);
    // The row of one entry; none for a service left out. Safe to call from
    // several threads at once, each with its own reader: the separate
    // queries it may fall back on keep nothing in this object.
    // `critical` tells whether its configuration says error control critical.
    std::optional<SvcRow> RowOf(const ENUM_SERVICE_STATUS_PROCESSW& entry, std::int32_t RequiredType,
                                RowReader& reader, KeptServices* keep, bool& critical);
    // The calling thread and three more (or four, while the calling thread
    // waits). Measured under Wine on two cores: fewer leave the manager's
    // side idle between calls, more only queue behind each other there.
    static constexpr size_t kRowReaders = 4;
    // "API 读取失败 " and the reason, then the system's text and number of `error`.
    void ReportFailure(const wchar_t* reason, DWORD error);

    ScmApi& api_;
    Prompter& prompter_;
    SC_HANDLE sessionManager_ = nullptr;  // the live session's connection, if any
    KeptServices* kept_ = nullptr;        // the live keeper of service handles, if any
    std::vector<std::wstring> critical_;  // of the latest fill
};

}  // namespace varnicle
