// The state cells of the rows in view follow their services: the table says
// which rows are in view, the service layer's watch asks the manager for
// each one's changes, and each change is written into its row's cell. The
// manager's callback only queues a notice and posts the drain; drivers,
// which give no notices, are read again every second.
#include "mainwindow/Form1.h"
#include "service/SvcCodes.h"

namespace varnicle {
namespace {

constexpr int kDriverPollMs = 1000;

}  // namespace

void Form1::FollowStates() {
    drainNotices_ = std::make_unique<ui::PostedCall>(L"服务状态通知的处理", [this] {
        if (watch_) watch_->Drain();
    });
    watch_ = std::make_unique<StatusWatch>(
        services_.Port(), [this](const std::wstring& service, std::int32_t state) { ShowNotifiedState(service, state); },
        [this] { drainNotices_->Post(); });
    driverPoll_.SetName(L"驱动状态轮询");
    driverPoll_.SetEnabled(false);
    driverPoll_.SetInterval(kDriverPollMs);
    // Stops itself once no driver is followed (the window closed, a reload
    // let go of every row); FollowRowsInView starts it again.
    driverPoll_.Tick = [this] {
        if (watch_ && watch_->Polled() > 0)
            watch_->Poll();
        else
            driverPoll_.SetEnabled(false);
    };
    table_.ViewChanged = [this] { FollowRowsInView(); };
    FollowRowsInView();
}

void Form1::FollowRowsInView() {
    if (!watch_) return;
    // Only a shown table follows: not the command-line mode's hidden
    // window, nor the table a run hides until it shows it again.
    const bool shown = Handle() && IsWindowVisible(table_.Frame1.Handle());
    watch_->Follow(shown ? table_.NamesInView() : std::vector<std::wstring>{});
    if (watch_->Polled() > 0 && !driverPoll_.Enabled()) driverPoll_.SetEnabled(true);
}

void Form1::ShowNotifiedState(const std::wstring& service, std::int32_t state) {
    // A row scrolled away meanwhile is read again when it comes back into view.
    const int row = table_.RowInView(service);
    if (row < 0) return;
    // A service being deleted says so until the next reload (which lists it
    // again while it runs, and then the notice comes again).
    const std::wstring text = state == 0 ? std::wstring(kMarkedForDeleteText) : SvcStateText(state);
    table_.SetState(row, state, text);
}

}  // namespace varnicle
