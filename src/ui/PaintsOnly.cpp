#include "ui/PaintsOnly.h"

#include <algorithm>
#include <system_error>

namespace varnicle::ui {
namespace {

thread_local int depth = 0;

BOOL CALLBACK PaintWindow(HWND window, LPARAM) {
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return TRUE;
}

// Paints every window of the thread that needs it (WM_NCPAINT, WM_ERASEBKGND
// and WM_PAINT, sent to the windows directly). Nothing is taken from the
// queue: under Wine even a look at it that asks for paints alone answers
// the messages other threads sent meanwhile.
void PaintThreadWindows() { EnumThreadWindows(GetCurrentThreadId(), PaintWindow, 0); }

}  // namespace

PaintsOnly::PaintsOnly() noexcept { ++depth; }

PaintsOnly::~PaintsOnly() { --depth; }

bool PaintsOnly::Held() noexcept { return depth > 0; }

bool PaintsOnly::Wait(HANDLE done, std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + timeout;
    PaintThreadWindows();
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(std::max(end - Clock::now(), Clock::duration{}));
        // Waits for input too, so that the system sees a thread waiting for
        // its input, not a hung one; wakes for whatever newly reaches the
        // queue, and takes none of it. Not alertable: the asynchronous calls
        // (the manager's notices) are handlers too.
        const DWORD woke = MsgWaitForMultipleObjectsEx(1, &done, static_cast<DWORD>(left.count()), QS_ALLINPUT, 0);
        if (woke == WAIT_FAILED)
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "等待后台工作结束时出错");
        if (woke == WAIT_OBJECT_0) return true;
        if (woke == WAIT_TIMEOUT) return false;
        // Something new is queued: it stays there (the look only marks it
        // seen, so that the next wait waits for the next news); a paint is
        // made at once.
        if (LOWORD(GetQueueStatus(QS_ALLINPUT)) & QS_PAINT) PaintThreadWindows();
    }
}

}  // namespace varnicle::ui
