// Waiting for a service to reach a state, reading its status as its check
// point and wait hint say (PendingWait.h).
#include "service/NTServiceControl.h"

namespace varnicle {
namespace {

PendingStatus Reading(ScmApi& api, SC_HANDLE service) {
    SERVICE_STATUS status{};
    if (!api.QueryServiceStatus(service, &status)) return {};
    return {static_cast<std::int32_t>(status.dwCurrentState), status.dwCheckPoint, status.dwWaitHint};
}

}  // namespace

NTServiceControl::StateWait NTServiceControl::WaitForState(const std::wstring& name, std::int32_t target,
                                                           WaitPacer& pacer) {
    ScHandle manager(api_, api_.OpenSCManager(SC_MANAGER_CONNECT));
    if (!manager) return {};
    ScHandle service(api_, api_.OpenService(manager.get(), name.c_str(), SERVICE_QUERY_STATUS));
    if (!service) return {};
    return WaitOn(service.get(), target, pacer);
}

NTServiceControl::StateWait NTServiceControl::WaitOn(SC_HANDLE service, std::int32_t target, WaitPacer& pacer) {
    using End = StateWait::End;
    PendingStatus now = Reading(api_, service);
    if (now.state == 0) return {};
    if (now.state == target) return {End::Reached, target, 0};
    // A service may not have taken the command yet at the first reading
    // (still running after a stop): it is waited for as long as its last
    // report allows. Once it has left that state, any state but a pending
    // one ends the wait.
    const std::int32_t first = now.state;
    bool moved = false;
    PendingProgress progress(now, pacer.Now());
    for (;;) {
        if (!pacer.Pause(progress.PauseMs())) return {End::Ended, now.state, progress.WaitHint()};
        const PendingStatus next = Reading(api_, service);
        if (next.state == 0) return {};
        if (next.state == target) return {End::Reached, target, 0};
        moved = moved || next.state != first;
        if (moved && !IsPendingState(next.state)) return {End::Settled, next.state, 0};
        if (!progress.Advancing(next, pacer.Now())) return {End::Stalled, next.state, next.waitHint};
        now = next;
    }
}

}  // namespace varnicle
