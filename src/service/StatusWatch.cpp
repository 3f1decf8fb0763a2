#include "service/StatusWatch.h"

#include "platform/FailureReport.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <mutex>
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

// A cancelled request's block may still be written once: the manager's side
// can have taken a notice just before the cancel and fill the block and queue
// its call afterwards (Wine: a thread per request does so when its wait ends).
// Such blocks are kept this long, callback context cleared, before they are
// freed; process-wide, so that a watch ended with its window leaves them too.
constexpr ULONGLONG kRetiredKeepMs = 5000;

class RetiredBlocks {
public:
    void Add(std::unique_ptr<SERVICE_NOTIFYW> block) {
        const std::scoped_lock lock(mutex_);
        blocks_.emplace_back(GetTickCount64(), std::move(block));
    }
    void FreeOld() {
        const std::scoped_lock lock(mutex_);
        const ULONGLONG now = GetTickCount64();
        while (!blocks_.empty() && now - blocks_.front().first >= kRetiredKeepMs) blocks_.pop_front();
    }

private:
    std::mutex mutex_;
    std::deque<std::pair<ULONGLONG, std::unique_ptr<SERVICE_NOTIFYW>>> blocks_;
};

RetiredBlocks& Retired() {
    static RetiredBlocks retired;
    return retired;
}

}  // namespace

struct StatusWatch::Registration {
    Registration(StatusWatch& watch, std::wstring service_name, ScHandle handle)
        : owner(watch), name(std::move(service_name)), service(std::move(handle)),
          block(std::make_unique<SERVICE_NOTIFYW>()) {}
    ~Registration() {
        // The callback ignores a block without a context; the handle's closing
        // cancels the request; the block outlives a notice already on its way.
        block->pContext = nullptr;
        service.reset();
        Retired().Add(std::move(block));
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    StatusWatch& owner;
    std::wstring name;
    ScHandle service;
    std::unique_ptr<SERVICE_NOTIFYW> block;
    DWORD state = 0;  // the state last seen
};

StatusWatch::StatusWatch(ScmApi& api, Listener listener)
    : api_(api), listener_(std::move(listener)), manager_(api, nullptr) {}

StatusWatch::~StatusWatch() {
    followed_.clear();  // each service handle before the manager's
    manager_.reset();
}

void StatusWatch::Follow(const std::vector<std::wstring>& names) {
    const std::set<std::wstring> wanted(names.begin(), names.end());
    std::erase_if(followed_, [&](const auto& entry) { return !wanted.contains(entry.first); });
    std::vector<Report> reports;
    for (const std::wstring& name : names)
        if (!followed_.contains(name)) Start(name, reports);
    if (followed_.empty()) manager_.reset();
    Retired().FreeOld();
    Tell(reports);
}

void StatusWatch::Start(const std::wstring& name, std::vector<Report>& reports) {
    if (!manager_) manager_.reset(api_.OpenSCManager(SC_MANAGER_CONNECT));
    if (!manager_) return;
    ScHandle service(api_, api_.OpenService(manager_.get(), name.c_str(), SERVICE_QUERY_STATUS));
    if (!service) {
        if (api_.LastError() == ERROR_SERVICE_DOES_NOT_EXIST) reports.emplace_back(name, 0);
        return;
    }
    SERVICE_STATUS status{};
    if (!api_.QueryServiceStatus(service.get(), &status)) return;
    auto registration = std::make_unique<Registration>(*this, name, std::move(service));
    registration->state = status.dwCurrentState;
    const DWORD refusal = Request(*registration);
    if (refusal == ERROR_SERVICE_MARKED_FOR_DELETE) reports.emplace_back(name, 0);
    if (refusal != ERROR_SUCCESS) return;  // the row stays as it was read
    followed_.emplace(name, std::move(registration));
    reports.emplace_back(name, static_cast<std::int32_t>(status.dwCurrentState));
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

void CALLBACK StatusWatch::Notified(void* block) noexcept {
    auto* context = static_cast<Registration*>(static_cast<SERVICE_NOTIFYW*>(block)->pContext);
    if (!context) return;  // cancelled: its watch or row is gone
    std::wstring name;  // the notice can end its registration before it fails
    try {
        name = context->name;
        context->owner.OnNotice(*context);
    } catch (...) {
        // Nothing may leave an asynchronous procedure call: the row stays as
        // it is, and the failure is said, from the message loop later
        // (docs/error-policy.md).
        const std::exception_ptr failure = std::current_exception();
        try {
            ReportFailure(L"服务状态通知的处理 (" + name + L")", failure);
        } catch (...) {
            ReportFailure(L"服务状态通知的处理", failure);  // no memory for the service's name
        }
    }
}

void StatusWatch::OnNotice(Registration& registration) {
    const SERVICE_NOTIFYW& block = *registration.block;
    const std::wstring name = registration.name;
    const bool deleted = block.dwNotificationStatus == ERROR_SERVICE_MARKED_FOR_DELETE ||
                         (block.dwNotificationTriggered & kDeletion) != 0;
    std::vector<Report> reports;
    if (block.dwNotificationStatus == ERROR_SUCCESS && !deleted) {
        registration.state = block.ServiceStatus.dwCurrentState;
        reports.emplace_back(name, static_cast<std::int32_t>(registration.state));
        const DWORD refusal = Request(registration);
        if (refusal == ERROR_SERVICE_MARKED_FOR_DELETE) reports.emplace_back(name, 0);
        if (refusal != ERROR_SUCCESS) Drop(name);
    } else {
        // A deleted service's handle is closed at once, or the manager keeps
        // the service; any other failure leaves the row as last shown.
        if (deleted) reports.emplace_back(name, 0);
        Drop(name);
    }
    Retired().FreeOld();
    Tell(reports);
}

void StatusWatch::Drop(const std::wstring& name) {
    followed_.erase(name);
    if (followed_.empty()) manager_.reset();
}

void StatusWatch::Tell(const std::vector<Report>& reports) const {
    if (!listener_) return;
    for (const auto& [name, state] : reports) listener_(name, state);
}

}  // namespace varnicle
