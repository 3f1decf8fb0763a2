#include "TestService.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "StatusReporter.h"

namespace varnicle::testsvc {

namespace {

// The service's work runs on the thread the dispatcher gives ServiceMain;
// the control handler only reports the pending state and queues the
// control, so it answers the manager at once whatever the delays.
class Service {
public:
    explicit Service(const std::optional<Options>& options) : options_(options) {}

    void Main(const wchar_t* name) {
        const SERVICE_STATUS_HANDLE handle = RegisterServiceCtrlHandlerExW(name, &Service::Handler, this);
        if (!handle) return;
        const DWORD pause = options_ && options_->acceptPause ? SERVICE_ACCEPT_PAUSE_CONTINUE : 0;
        reporter_.emplace(handle, SERVICE_ACCEPT_STOP | pause);
        // A first report other than START_PENDING or RUNNING makes the
        // manager fail StartService itself (1053), hiding the reason.
        reporter_->Report(SERVICE_START_PENDING, options_ ? options_->startDelayMs : 0);
        if (!options_) {
            reporter_->Report(SERVICE_STOPPED, 0, ERROR_INVALID_PARAMETER);
            return;
        }
        Sleep(options_->startDelayMs);
        reporter_->Report(SERVICE_RUNNING);
        Serve();
    }

private:
    static DWORD WINAPI Handler(DWORD control, DWORD, void*, void* context) {
        return static_cast<Service*>(context)->OnControl(control);
    }

    DWORD OnControl(DWORD control) {
        switch (control) {
        case SERVICE_CONTROL_STOP:
            return Enqueue(control, SERVICE_STOP_PENDING, options_->stopDelayMs);
        case SERVICE_CONTROL_PAUSE:
            if (!options_->acceptPause) return ERROR_CALL_NOT_IMPLEMENTED;
            return Enqueue(control, SERVICE_PAUSE_PENDING, options_->pauseDelayMs);
        case SERVICE_CONTROL_CONTINUE:
            if (!options_->acceptPause) return ERROR_CALL_NOT_IMPLEMENTED;
            return Enqueue(control, SERVICE_CONTINUE_PENDING, options_->continueDelayMs);
        case SERVICE_CONTROL_INTERROGATE:
            return NO_ERROR;
        default:
            return ERROR_CALL_NOT_IMPLEMENTED;
        }
    }

    // The manager sends stop, pause and continue only once the service has
    // said it accepts them, which is after reporter_ exists.
    DWORD Enqueue(DWORD control, DWORD pendingState, DWORD delayMs) {
        reporter_->Report(pendingState, delayMs);
        {
            const std::lock_guard lock(mutex_);
            controls_.push_back(control);
        }
        wake_.notify_one();
        return NO_ERROR;
    }

    // Carries out queued controls until the service stops, by a stop
    // control or, with --exit-after, by itself.
    void Serve() {
        using Clock = std::chrono::steady_clock;
        const auto exitAt = options_->exitAfterMs
                                ? Clock::now() + std::chrono::milliseconds(*options_->exitAfterMs)
                                : Clock::time_point::max();
        const auto hasWork = [this] { return !controls_.empty(); };
        for (;;) {
            std::unique_lock lock(mutex_);
            if (options_->exitAfterMs) {
                if (!wake_.wait_until(lock, exitAt, hasWork)) {
                    lock.unlock();
                    reporter_->Report(SERVICE_STOPPED);
                    return;
                }
            } else {
                wake_.wait(lock, hasWork);
            }
            const DWORD control = controls_.front();
            controls_.pop_front();
            lock.unlock();

            switch (control) {
            case SERVICE_CONTROL_STOP:
                Sleep(options_->stopDelayMs);
                reporter_->Report(SERVICE_STOPPED);
                return;
            case SERVICE_CONTROL_PAUSE:
                Sleep(options_->pauseDelayMs);
                reporter_->Report(SERVICE_PAUSED);
                break;
            case SERVICE_CONTROL_CONTINUE:
                Sleep(options_->continueDelayMs);
                reporter_->Report(SERVICE_RUNNING);
                break;
            default:
                break;
            }
        }
    }

    const std::optional<Options> options_;
    std::optional<StatusReporter> reporter_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<DWORD> controls_;
};

// ServiceMain has no context argument; the one service of the process
// lives in RunService's frame for as long as the dispatcher runs.
Service* g_service = nullptr;

void WINAPI ServiceMain(DWORD argc, wchar_t** argv) {
    // An own-process service may be registered under any name; the
    // manager passes that name as the first argument.
    g_service->Main(argc > 0 ? argv[0] : L"");
}

}  // namespace

bool RunService(const std::optional<Options>& options) {
    Service service(options);
    g_service = &service;
    wchar_t anyName[] = L"";  // own process: the table's name is not matched
    const SERVICE_TABLE_ENTRYW table[] = {{anyName, &ServiceMain}, {nullptr, nullptr}};
    if (!StartServiceCtrlDispatcherW(table)) {
        g_service = nullptr;
        return false;
    }
    // The manager's control thread may still be leaving Enqueue (its last
    // notify) when the dispatcher returns: end the process here, before
    // `service` is destroyed under that thread.
    ExitProcess(0);
}

}  // namespace varnicle::testsvc
