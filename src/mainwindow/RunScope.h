#pragma once
// The main window during a profile run (see ProfileRuns): the panel shown,
// the table and the controls out of reach; given back on every way out of
// the run, an exception included, unless the command-line mode keeps it.
#include "mainwindow/ProfileRuns.h"

#include <optional>

namespace varnicle {

class ProfileRuns::RunScope {
public:
    enum TableDuringRun { kDisableTable, kHideTable };
    RunScope(ProfileRunHost& host, TableDuringRun table);
    ~RunScope();
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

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
