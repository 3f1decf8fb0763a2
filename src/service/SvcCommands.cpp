// The commands that change a service. Each opens the manager and the
// service with exactly the access its request needs, sends the request and
// gives back 0 or the system error code of the step that failed; none but
// an uninstall given a pacer waits for the service to reach a new state.
#include "service/NTServiceControl.h"

#include "service/ScHandle.h"

namespace varnicle {

NTServiceControl::ManagerConnection::ManagerConnection(NTServiceControl& services)
    : services_(services), manager_(services.api_, services.api_.OpenSCManager(SC_MANAGER_CONNECT)) {
    const std::unique_lock lock(services_.state_);
    previous_ = services_.connection_;
    if (manager_) services_.connection_ = manager_.get();
}

NTServiceControl::ManagerConnection::~ManagerConnection() {
    // Waits for the commands using the handle before it closes.
    const std::unique_lock lock(services_.state_);
    services_.connection_ = previous_;
}

NTServiceControl::ChangesRunning::ChangesRunning(NTServiceControl& services) : services_(services) {
    const std::unique_lock lock(services_.state_);
    ++services_.changesRunning_;
}

NTServiceControl::ChangesRunning::~ChangesRunning() {
    const std::unique_lock lock(services_.state_);
    --services_.changesRunning_;
}

bool NTServiceControl::ChangesUnderWay() const {
    const std::shared_lock lock(state_);
    return changesRunning_ > 0;
}

// Opens the manager (or takes the connection's) and the service, runs
// `request` on the service handle and closes the service before the
// manager on every path.
template <class Request>
std::int32_t NTServiceControl::Command(const std::wstring& name, DWORD access, Request request) {
    // The connection and the keeper stay as they are while the command
    // uses them: whatever would change them waits for it.
    const std::shared_lock lock(state_);
    // A kept handle may change the service's configuration, and no more.
    if (kept_ && (access & ~static_cast<DWORD>(SERVICE_CHANGE_CONFIG)) == 0) {
        if (const SC_HANDLE service = kept_->Find(name))
            return request(service) ? 0 : static_cast<std::int32_t>(api_.LastError());
    }
    ScHandle own(api_, connection_ ? nullptr : api_.OpenSCManager(SC_MANAGER_CONNECT));
    const SC_HANDLE manager = connection_ ? connection_ : own.get();
    if (!manager) return static_cast<std::int32_t>(api_.LastError());
    ScHandle service(api_, api_.OpenService(manager, name.c_str(), access));
    if (!service) return static_cast<std::int32_t>(api_.LastError());
    if (!request(service.get())) return static_cast<std::int32_t>(api_.LastError());
    return 0;
}

// A control request; the status it hands back is not looked at.
std::int32_t NTServiceControl::SendControl(const std::wstring& name, DWORD access, DWORD control) {
    return Command(name, access, [this, control](SC_HANDLE service) {
        SERVICE_STATUS status{};
        return api_.ControlService(service, control, &status);
    });
}

std::int32_t NTServiceControl::StartSvc(const std::wstring& name) {
    return Command(name, SERVICE_START, [this](SC_HANDLE service) { return api_.StartService(service); });
}

std::int32_t NTServiceControl::StopSvc(const std::wstring& name) {
    return SendControl(name, SERVICE_STOP, SERVICE_CONTROL_STOP);
}

std::int32_t NTServiceControl::PauseSvc(const std::wstring& name) {
    return SendControl(name, SERVICE_PAUSE_CONTINUE, SERVICE_CONTROL_PAUSE);
}

std::int32_t NTServiceControl::ContinueSvc(const std::wstring& name) {
    return SendControl(name, SERVICE_PAUSE_CONTINUE, SERVICE_CONTROL_CONTINUE);
}

NTServiceControl::UninstallOutcome NTServiceControl::Uninstall(const std::wstring& name, WaitPacer* pacer) {
    // A manager of its own: the wait serves the window's queue, and nothing
    // of this object's state is held meanwhile.
    ScHandle manager(api_, api_.OpenSCManager(SC_MANAGER_CONNECT));
    if (!manager) return {.code = static_cast<std::int32_t>(api_.LastError())};
    const auto open = [&](DWORD access) { return ScHandle(api_, api_.OpenService(manager.get(), name.c_str(), access)); };
    UninstallOutcome outcome;
    // Only the rights it uses. A service whose security grants delete but
    // not the rest is deleted all the same, stopped (where it may be)
    // through a handle of its own.
    ScHandle service = open(DELETE | SERVICE_STOP | SERVICE_QUERY_STATUS);
    ScHandle stopper(api_, nullptr);
    SC_HANDLE stop = service.get();
    SC_HANDLE query = service.get();
    if (!service) {
        if (const DWORD error = api_.LastError(); error != ERROR_ACCESS_DENIED)
            return {.code = static_cast<std::int32_t>(error)};
        service = open(DELETE);
        if (!service) return {.code = static_cast<std::int32_t>(api_.LastError())};
        stopper = open(SERVICE_STOP | SERVICE_QUERY_STATUS);
        query = stopper.get();
        if (!stopper) stopper = open(SERVICE_STOP);
        stop = stopper.get();
        if (!stopper) outcome.stopCode = static_cast<std::int32_t>(api_.LastError());
    }
    ScHandle reader(api_, query ? nullptr : api_.OpenService(manager.get(), name.c_str(), SERVICE_QUERY_STATUS));
    if (!query) query = reader.get();
    if (stop) {
        SERVICE_STATUS status{};
        if (!api_.ControlService(stop, SERVICE_CONTROL_STOP, &status)) {
            // One that does not run has nothing to stop.
            if (const DWORD error = api_.LastError(); error != ERROR_SERVICE_NOT_ACTIVE)
                outcome.stopCode = static_cast<std::int32_t>(error);
        } else if (pacer && query) {
            WaitOn(query, SERVICE_STOPPED, *pacer);
        }
    }
    if (!api_.DeleteService(service.get())) {
        outcome.code = static_cast<std::int32_t>(api_.LastError());
        return outcome;
    }
    SERVICE_STATUS after{};
    if (query && api_.QueryServiceStatus(query, &after)) outcome.state = static_cast<std::int32_t>(after.dwCurrentState);
    // Without a state to go by, a refused stop says it still runs.
    outcome.marked = outcome.state != 0 ? outcome.state != SERVICE_STOPPED : outcome.stopCode != 0;
    return outcome;
}

std::int32_t NTServiceControl::SetSvcConfig(const std::wstring& name, std::int32_t ServiceType,
                                            std::int32_t StartType, std::int32_t ErrorControl,
                                            DWORD* TagAddress) {
    return Command(name, SERVICE_CHANGE_CONFIG, [&](SC_HANDLE service) {
        return api_.ChangeServiceConfig(service, static_cast<DWORD>(ServiceType), static_cast<DWORD>(StartType),
                                        static_cast<DWORD>(ErrorControl), TagAddress);
    });
}

}  // namespace varnicle
