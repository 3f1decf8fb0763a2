#include "mainwindow/ReloadWait.h"

#include "platform/FailureReport.h"
#include "ui/PaintsOnly.h"

namespace varnicle {

std::wstring ReloadWait::RowsReadText(std::size_t rows) { return L"正在读取服务: " + std::to_wstring(rows); }

void ReloadWait::Until(HANDLE done, const std::atomic<std::size_t>& rowsRead) {
    ui::PaintsOnly paintsOnly;
    // The first look lasts until the count is due, each later one until it
    // is shown again.
    for (std::chrono::milliseconds look = kFirstCount; !paintsOnly.Wait(done, look); look = kCountInterval) {
        if (!before_) before_ = display_.Text();
        display_.SetText(RowsReadText(rowsRead.load(std::memory_order_relaxed)));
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
