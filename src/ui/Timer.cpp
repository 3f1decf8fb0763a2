#include "ui/Timer.h"
#include "ui/HiddenWindowClass.h"

#include "platform/FailureReport.h"

#include <exception>

namespace varnicle::ui {
namespace {

constexpr UINT_PTR kTimerId = 1;

void SayTickFailed(const Timer& timer, const std::exception_ptr& failure) noexcept {
    try {
        const std::wstring role = timer.Name().empty()
                                      ? L"每 " + std::to_wstring(timer.Interval()) + L" 毫秒"
                                      : timer.Name();
        ReportFailure(L"定时器的处理 (" + role + L")", failure);
    } catch (...) {
        ReportFailure(L"定时器的处理", failure);  // no memory for the timer's name
    }
}

}  // namespace

Timer::~Timer() {
    if (running_) KillTimer(window_.get(), kTimerId);
}

const wchar_t* Timer::ClassName() {
    static const wchar_t* const name = RegisterHiddenWindowClass(L"VarnicleTimer", &Timer::WindowProc);
    return name;
}

LRESULT CALLBACK Timer::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kTimerId) {
        auto* self = reinterpret_cast<Timer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        // A tick that fails ends there, and the timer with it: no exception
        // reaches the system, and a failing tick does not come back every
        // period. The failure is said (docs/error-policy.md), shown later from
        // the message loop, not from inside the tick.
        try {
            if (self && self->running_ && self->Tick) self->Tick();
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            if (self) {
                try {
                    self->SetEnabled(false);
                } catch (...) {
                    // Not stopped: the next tick fails and is said again, collapsed.
                }
                SayTickFailed(*self, failure);
            }
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void Timer::SetInterval(int milliseconds) {
    interval_ = milliseconds;
    Update();
}

void Timer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Update();
}

void Timer::Update() {
    const bool run = enabled_ && interval_ > 0;
    if (!run) {
        if (running_) KillTimer(window_.get(), kTimerId);
        running_ = false;
        return;
    }
    if (!window_) {
        window_.reset(CreateWindowExW(0, ClassName(), nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      GetModuleHandleW(nullptr), nullptr));
        SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    // Setting the same id again restarts the period with the new interval.
    running_ = SetTimer(window_.get(), kTimerId, static_cast<UINT>(interval_), nullptr) != 0;
}

}  // namespace varnicle::ui
