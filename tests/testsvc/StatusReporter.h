#pragma once
// Tells the service control manager the service's state. Called from the
// control handler (pending states) and the worker (settled states), so the
// status record is guarded.
#include <windows.h>

#include <mutex>

namespace varnicle::testsvc {

class StatusReporter {
public:
    StatusReporter(SERVICE_STATUS_HANDLE handle, DWORD acceptedWhenSettled);

    // waitHintMs is the time the state is expected to last; only pending
    // states carry it.
    void Report(DWORD state, DWORD waitHintMs = 0, DWORD exitCode = NO_ERROR);

private:
    SERVICE_STATUS_HANDLE handle_;
    DWORD accepted_;
    std::mutex mutex_;
    SERVICE_STATUS status_{};
};

}  // namespace varnicle::testsvc
