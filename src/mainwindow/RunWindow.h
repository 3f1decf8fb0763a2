#pragma once
// The main window during a profile run (see ProfileRuns).
#include "mainwindow/ProfileRuns.h"

#include <optional>

namespace varnicle {

class ProfileRuns::RunWindow {
public:
    enum TableDuringRun { kDisableTable, kHideTable };
    RunWindow(ProfileRunHost& host, TableDuringRun table);
    ~RunWindow();
    RunWindow(const RunWindow&) = delete;
    RunWindow& operator=(const RunWindow&) = delete;

    // The command-line mode's window is never shown: it keeps its panel.
    void Keep() noexcept { keep_ = true; }
    ProgressPanel::Throttle& Throttle() { return *throttle_; }

private:
    ProfileRunHost& host_;
    TableDuringRun table_;
    bool keep_ = false;
    std::optional<ProgressPanel::Throttle> throttle_;
};

}  // namespace varnicle
