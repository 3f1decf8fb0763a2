#include "StatusReporter.h"

namespace varnicle::testsvc {

namespace {

// Margin on top of a delay, so a manager watching the hint never gives up
// on a service that is merely slow as asked.
constexpr DWORD kWaitHintMarginMs = 2000;

bool IsPending(DWORD state) {
    return state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING ||
           state == SERVICE_PAUSE_PENDING || state == SERVICE_CONTINUE_PENDING;
}

}  // namespace

StatusReporter::StatusReporter(SERVICE_STATUS_HANDLE handle, DWORD acceptedWhenSettled)
    : handle_(handle), accepted_(acceptedWhenSettled) {
    status_.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status_.dwCurrentState = SERVICE_STOPPED;
}

void StatusReporter::Report(DWORD state, DWORD waitHintMs, DWORD exitCode) {
    const std::lock_guard lock(mutex_);
    status_.dwCurrentState = state;
    // While starting or stopping a service takes no controls.
    const bool busy = state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING ||
                      state == SERVICE_STOPPED;
    status_.dwControlsAccepted = busy ? 0 : accepted_;
    status_.dwWin32ExitCode = exitCode;
    status_.dwServiceSpecificExitCode = 0;
    if (IsPending(state)) {
        ++status_.dwCheckPoint;
        status_.dwWaitHint = waitHintMs + kWaitHintMarginMs;
    } else {
        status_.dwCheckPoint = 0;
        status_.dwWaitHint = 0;
    }
    SetServiceStatus(handle_, &status_);
}

}  // namespace varnicle::testsvc
