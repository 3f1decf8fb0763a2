#include "service/StatusWatch.h"

#include "platform/FailureReport.h"

#include <algorithm>
#include <exception>
#include <set>
#include <utility>

namespace varnicle {
namespace {

constexpr DWORD kEveryState = SERVICE_NOTIFY_STOPPED | SERVICE_NOTIFY_START_PENDING | SERVICE_NOTIFY_STOP_PENDING |
                              SERVICE_NOTIFY_RUNNING | SERVICE_NOTIFY_CONTINUE_PENDING |
                              SERVICE_NOTIFY_PAUSE_PENDING | SERVICE_NOTIFY_PAUSED;
constexpr DWORD kDeletion = SERVICE_NOTIFY_DELETE_PENDING | SERVICE_NOTIFY_DELETED;

// SERVICE_NOTIFY_STOPPED is state 1's bit, and so on up to state 7.
DWORD StateBit(DWORD state) { return state >= SERVICE_STOPPED && state <= SERVICE_PAUSED ? 1u << (state - 1) : 0; }

}  // namespace

struct StatusWatch::Registration {
    Registration(StatusWatch& watch, std::uint64_t serialNumber, std::wstring service_name, ScHandle handle)
        : owner(watch), serial(serialNumber), name(std::move(service_name)), service(std::move(handle)),
          block(std::make_unique<SERVICE_NOTIFYW>()) {}
    ~Registration() {
        // The callback ignores a block without a context. Once the handle is
        // closed no further notice is queued for the request; one queued
        // before runs here, in an alertable moment of this thread, and
        // then nothing refers to the block any more.
        block->pContext = nullptr;
        service.reset();
        SleepEx(0, TRUE);
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    StatusWatch& owner;
    std::uint64_t serial;  // new for each registration, reconnects included
    std::wstring name;
    ScHandle service;
    std::unique_ptr<SERVICE_NOTIFYW> block;
    DWORD state = 0;      // the state last seen
    bool polled = false;  // a driver: no request, Poll reads its state
};

StatusWatch::StatusWatch(ScmApi& api, Listener listener, Wake wake)
    : api_(api), listener_(std::move(listener)), wake_(std::move(wake)), manager_(api, nullptr) {}

StatusWatch::~StatusWatch() {
    followed_.clear();  // each service handle before the manager's
    manager_.reset();
}

size_t StatusWatch::Polled() const noexcept {
    return static_cast<size_t>(
        std::count_if(followed_.begin(), followed_.end(), [](const auto& entry) { return entry.second->polled; }));
}

void StatusWatch::Follow(const std::vector<std::wstring>& names) {
    const std::set<std::wstring> wanted(names.begin(), names.end());
    std::erase_if(followed_, [&](const auto& entry) { return !wanted.contains(entry.first); });
    std::vector<Report> reports;
    bool lagging = false;
    for (const std::wstring& name : names)
        if (!followed_.contains(name) && Start(name, reports) == Outcome::Lagging) lagging = true;
    if (lagging) {
        reports.clear();  // all read again
        Reconnect(names, reports);
    }
    if (followed_.empty()) manager_.reset();
    ReserveNotices();
    Tell(reports);
}

StatusWatch::Outcome StatusWatch::Start(const std::wstring& name, std::vector<Report>& reports) {
    if (!manager_) manager_.reset(api_.OpenSCManager(SC_MANAGER_CONNECT));
    if (!manager_) return Outcome::Left;
    ScHandle service(api_, api_.OpenService(manager_.get(), name.c_str(), SERVICE_QUERY_STATUS));
    if (!service) {
        if (api_.LastError() == ERROR_SERVICE_DOES_NOT_EXIST) reports.emplace_back(name, 0);
        return Outcome::Left;
    }
    SERVICE_STATUS status{};
    if (!api_.QueryServiceStatus(service.get(), &status)) return Outcome::Left;
    auto registration = std::make_unique<Registration>(*this, nextSerial_++, name, std::move(service));
    registration->state = status.dwCurrentState;
    // The manager notifies of Win32 services only; a driver is read by Poll.
    registration->polled = (status.dwServiceType & SERVICE_DRIVER) != 0;
    if (!registration->polled) {
        const DWORD refusal = Request(*registration);
        if (refusal == kClientLagging) return Outcome::Lagging;
        if (refusal == ERROR_SERVICE_MARKED_FOR_DELETE) reports.emplace_back(name, 0);
        if (refusal != ERROR_SUCCESS) return Outcome::Left;  // the row stays as it was read
    }
    followed_.emplace(name, std::move(registration));
    reports.emplace_back(name, static_cast<std::int32_t>(status.dwCurrentState));
    return Outcome::Followed;
}

void StatusWatch::Reconnect(const std::vector<std::wstring>& names, std::vector<Report>& reports) {
    followed_.clear();  // each service handle before the manager's
    manager_.reset();
    // A service that lags again on the new connection is left out, as a
    // refused request is, rather than reconnecting without end.
    for (const std::wstring& name : names)
        if (!followed_.contains(name)) Start(name, reports);
    if (followed_.empty()) manager_.reset();
}

DWORD StatusWatch::Request(Registration& registration) {
    SERVICE_NOTIFYW& block = *registration.block;
    block = {};
    block.dwVersion = SERVICE_NOTIFY_STATUS_CHANGE;
    block.pfnNotifyCallback = &StatusWatch::Notified;
    block.pContext = &registration;
    // Not the state last seen: a manager that notices at once when the service
    // already is in an asked state would otherwise call back forever.
    const DWORD mask = (kEveryState & ~StateBit(registration.state)) | SERVICE_NOTIFY_DELETE_PENDING;
    return api_.NotifyServiceStatusChange(registration.service.get(), mask, &block);
}

void CALLBACK StatusWatch::Notified(void* parameter) noexcept {
    // Runs as an asynchronous procedure call on the thread that asked, so
    // nothing else touches the queue meanwhile. No manager call here.
    const auto& block = *static_cast<const SERVICE_NOTIFYW*>(parameter);
    const auto* registration = static_cast<const Registration*>(block.pContext);
    if (!registration) return;  // cancelled: its watch or row is gone
    try {
        StatusWatch& watch = registration->owner;
        watch.queued_.push_back({registration->serial, block.dwNotificationStatus, block.dwNotificationTriggered,
                                 block.ServiceStatus.dwCurrentState});
        if (watch.wake_) watch.wake_();
    } catch (...) {
        // Nothing may leave an asynchronous procedure call; the room is kept
        // beforehand, so this is a wake that failed. Said from the message
        // loop later (docs/error-policy.md); the row stays as last shown.
        ReportCaughtFailure(L"服务状态通知的处理");
    }
}

void StatusWatch::Drain() {
    const std::vector<Notice> notices(queued_.begin(), queued_.end());
    queued_.clear();  // keeps its room
    std::vector<Report> reports;
    bool lagging = false;
    for (const Notice& notice : notices) {
        const auto entry = std::find_if(followed_.begin(), followed_.end(),
                                        [&](const auto& e) { return e.second->serial == notice.serial; });
        if (entry == followed_.end()) continue;  // dropped, or asked anew, meanwhile
        Registration& registration = *entry->second;
        const std::wstring name = registration.name;
        if (notice.status == kClientLagging) {
            lagging = true;
            continue;
        }
        const bool deleted = notice.status == ERROR_SERVICE_MARKED_FOR_DELETE || (notice.triggered & kDeletion) != 0;
        if (notice.status == ERROR_SUCCESS && !deleted) {
            registration.state = notice.state;
            reports.emplace_back(name, static_cast<std::int32_t>(notice.state));
            const DWORD refusal = Request(registration);
            if (refusal == kClientLagging) {
                lagging = true;
                continue;
            }
            if (refusal == ERROR_SERVICE_MARKED_FOR_DELETE) reports.emplace_back(name, 0);
            if (refusal != ERROR_SUCCESS) Drop(name);
        } else {
            // A deleted service's handle is closed at once, or the manager keeps
            // the service; any other failure leaves the row as last shown.
            if (deleted) reports.emplace_back(name, 0);
            Drop(name);
        }
    }
    if (lagging) {
        // The manager has dropped notices for this client: whatever changed
        // meanwhile is read again on a new connection.
        std::vector<std::wstring> names;
        for (const auto& [name, registration] : followed_) names.push_back(name);
        Reconnect(names, reports);
    }
    ReserveNotices();
    Tell(reports);
}

void StatusWatch::Poll() {
    std::vector<Report> reports;
    std::vector<std::wstring> gone;
    for (const auto& [name, registration] : followed_) {
        if (!registration->polled) continue;
        SERVICE_STATUS status{};
        if (!api_.QueryServiceStatus(registration->service.get(), &status)) {
            // A driver being deleted is let go as a notice of it would; any
            // other failure leaves the row as last shown, to be read again.
            if (api_.LastError() == ERROR_SERVICE_MARKED_FOR_DELETE) {
                reports.emplace_back(name, 0);
                gone.push_back(name);
            }
            continue;
        }
        if (status.dwCurrentState == registration->state) continue;
        registration->state = status.dwCurrentState;
        reports.emplace_back(name, static_cast<std::int32_t>(status.dwCurrentState));
    }
    for (const std::wstring& name : gone) Drop(name);
    Tell(reports);
}

void StatusWatch::Drop(const std::wstring& name) {
    followed_.erase(name);
    if (followed_.empty()) manager_.reset();
}

void StatusWatch::ReserveNotices() {
    // Each request gives one notice before it is asked again; notices of
    // requests dropped since the last drain may still wait in the queue.
    queued_.reserve(queued_.size() + followed_.size());
}

void StatusWatch::Tell(const std::vector<Report>& reports) const {
    if (!listener_) return;
    for (const auto& [name, state] : reports) {
        try {
            listener_(name, state);
        } catch (...) {
            // The other services are told; this one stays followed.
            const std::exception_ptr failure = std::current_exception();
            try {
                ReportFailure(L"服务状态通知的处理 (" + name + L")", failure);
            } catch (...) {
                ReportFailure(L"服务状态通知的处理", failure);  // no memory for the service's name
            }
        }
    }
}

}  // namespace varnicle
