#include "ui/PaintsOnly.h"

#include <algorithm>
#include <system_error>

namespace varnicle::ui {
namespace {

thread_local int depth = 0;

// More paints than the thread has windows would mean one that never gets
// valid; the next wait serves the rest.
constexpr int kMostPaintsAtOnce = 256;

// Serves the paint messages waiting (WM_PAINT, with the WM_NCPAINT and
// WM_ERASEBKGND it brings) and nothing else of the queue.
void ServePaints() {
    MSG message{};
    for (int served = 0; served < kMostPaintsAtOnce; ++served) {
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT)) return;
        DispatchMessageW(&message);
    }
}

}  // namespace

PaintsOnly::PaintsOnly() noexcept { ++depth; }

PaintsOnly::~PaintsOnly() { --depth; }

bool PaintsOnly::Held() noexcept { return depth > 0; }

bool PaintsOnly::Wait(HANDLE done, std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(std::max(end - Clock::now(), Clock::duration{}));
        // Not alertable: the asynchronous calls (the manager's notices) are
        // handlers too. Wakes for a paint already waiting as well.
        const DWORD woke = MsgWaitForMultipleObjectsEx(1, &done, static_cast<DWORD>(left.count()), QS_PAINT,
                                                       MWMO_INPUTAVAILABLE);
        if (woke == WAIT_FAILED) throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
        ServePaints();
        if (woke == WAIT_OBJECT_0) return true;
        if (woke == WAIT_TIMEOUT) return false;
    }
}

}  // namespace varnicle::ui
