#include "mainwindow/ReloadWait.h"

#include "platform/FailureReport.h"
#include "ui/PaintsOnly.h"

#include <algorithm>

namespace varnicle {

std::wstring ReloadWait::RowsReadText(std::size_t rows) { return L"正在读取服务: " + std::to_wstring(rows); }

bool ReloadWait::Until(HANDLE done, const std::atomic<std::size_t>& rowsRead) {
    using Clock = std::chrono::steady_clock;
    ui::PaintsOnly paintsOnly;
    // The count shows first when it is due, then each time it is due again;
    // between, a wait that can be stopped looks whether it should be.
    Clock::time_point countDue = Clock::now() + kFirstCount;
    for (;;) {
        const auto untilCount = std::chrono::ceil<std::chrono::milliseconds>(countDue - Clock::now());
        const std::chrono::milliseconds look =
            std::max(std::chrono::milliseconds{0}, stopAsked_ ? std::min(untilCount, kStopLook) : untilCount);
        if (paintsOnly.Wait(done, look)) return true;
        if (stopAsked_ && stopAsked_()) return false;
        if (Clock::now() < countDue) continue;
        if (!before_) before_ = display_.Text();
        display_.SetText(RowsReadText(rowsRead.load(std::memory_order_relaxed)));
        countDue = Clock::now() + kCountInterval;
    }
}

ReloadWait::~ReloadWait() {
    if (!before_) return;
    try {
        display_.SetText(*before_);
    } catch (...) {
        ReportCaughtFailure(L"读取服务的计数");
    }
}

}  // namespace varnicle
