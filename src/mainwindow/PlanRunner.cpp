#include "mainwindow/PlanRunner.h"

#include "platform/RightsTexts.h"
#include "platform/SystemErrors.h"
#include "profiles/ProgressSteps.h"
#include "profiles/StartTypeTable.h"
#include "service/DelayedStarts.h"
#include "service/LaunchProtection.h"
#include "service/SvcCodes.h"
#include "ui/QueueStatus.h"

#include <optional>
#include <system_error>
#include <vector>

namespace varnicle {
namespace {

// The panel's step line: how many of the profile's entries have been reached.
std::wstring StepLine(size_t reached, size_t entries) {
    return L"打开服务文件 " + std::to_wstring(reached) + L" / " + std::to_wstring(entries);
}

}  // namespace

void PlanRunner::Run(const ProfilePlan& plan, bool preview, ApplyReport& report) {
    const std::vector<PlannedEntry>& entries = plan.entries;
    const int rows = static_cast<int>(entries.size());
    // Each change's place among the run's changes.
    std::vector<size_t> changeOf(entries.size(), 0);
    std::vector<StartTypeChanges::Change> list;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].outcome != EntryOutcome::Change) continue;
        changeOf[i] = list.size();
        list.push_back({entries[i].name, entries[i].newStartType, i});
    }
    // How many rows a run cancelled after `row` reports: up to that row, or
    // to the last one whose change was already taken (`taken` in all).
    const auto rowsReportedAfterCancel = [&](int row, size_t taken) {
        int reported = row + 1;
        for (int later = row + 1; later < rows; ++later) {
            const auto at = static_cast<size_t>(later);
            if (entries[at].outcome == EntryOutcome::Change && changeOf[at] < taken) reported = later + 1;
        }
        return reported;
    };

    // A cancel asked before the first change (while the services were read;
    // the console's Ctrl+C) lets none start: the report says only that.
    if (window_.cancelRequested()) {
        report.AddCanceled();
        return;
    }
    ProgressPanel& panel = window_.panel;
    // The bar and the step line follow the profile's entries: the rows it
    // has none for cost next to nothing.
    const int step = BarStep(static_cast<int>(plan.profileEntries), panel.FullWidth());
    size_t reached = 0;
    // The changes made a few at once, a few rows ahead of the report, over
    // one manager connection of their own; while they are under way the
    // service layer refuses to read the services again.
    std::optional<StartTypeChanges> changes;
    // The changes' threads could not all be started (none was made then):
    // every change of the run is reported as failed with the reason.
    std::int32_t notStarted = 0;
    if (!preview && !list.empty()) {
        try {
            changes.emplace(services_, std::move(list), startThread_);
        } catch (const std::system_error& failure) {
            changes.reset();
            // The library's own codes are not the system's: "cannot create
            // another thread" says what happened.
            const bool system = failure.code().category() == std::system_category() && failure.code().value() != 0;
            notStarted = system ? failure.code().value() : ERROR_TOO_MANY_TCBS;
        }
    }
    // A Cancel lets no further change start; the rows up to the last one
    // already under way (a few rows on at most) are still reported, so the
    // report lists every change made.
    bool canceled = false;
    int reportedRows = rows;
    for (int row = 0; row < rows; ++row) {
        if (changes) changes->Reach(static_cast<size_t>(row));
        const PlannedEntry& e = entries[static_cast<size_t>(row)];
        if (e.listed) {
            if (reached == 0)
                panel.StartBar(step);
            else
                panel.Step(static_cast<int>(reached), step);
            ++reached;
        }
        panel.SetStepLine(StepLine(reached, plan.profileEntries));
        // Served at every row, so that a Cancel is seen after the row in
        // progress; an empty queue is not passed through.
        if (window_.throttle.Show(row + 1 == rows) || ui::MessagesWaiting()) window_.serveQueue();
        panel.SetName(e.name);
        switch (e.outcome) {
        case EntryOutcome::FollowsTemplate: break;  // reported on its template's line
        case EntryOutcome::NotDescribed: report.AddMissing(e.description, e.listed); break;
        case EntryOutcome::Match:
            if (e.ChangesDelay()) {
                if (!ChangeMoreAndReport(e, preview, report)) panel.MarkFailure();
            } else {
                report.AddMatched(e.name, e.startType, LineNote(e));
            }
            break;
        case EntryOutcome::CannotApply: report.AddCannotApply(e.name, e.stored); break;
        case EntryOutcome::NotRecognised: report.AddNotRecognised(e.name, e.stored); break;
        case EntryOutcome::Withheld: report.AddWithheld(e.name, e.startType, e.stored, e.need); break;
        case EntryOutcome::NameNotHeld: report.AddNameNotHeld(e.name); break;
        case EntryOutcome::Change:
            if (preview) {
                ChangeMoreAndReport(e, preview, report);
            } else if (const std::int32_t rc = changes ? changes->Outcome(changeOf[static_cast<size_t>(row)]) : notStarted;
                       rc == 0) {
                if (!ChangeMoreAndReport(e, preview, report)) panel.MarkFailure();
            } else {
                report.AddFailed(e.name, FailureText(e.name, rc));
                panel.MarkFailure();
            }
            break;
        }
        if (!canceled && window_.cancelRequested()) {
            canceled = true;
            reportedRows = rowsReportedAfterCancel(row, changes ? changes->Stop() : 0);
        }
        if (canceled && row + 1 == reportedRows) {
            report.AddCanceled();
            break;
        }
    }
}

std::wstring PlanRunner::FailureText(const std::wstring& name, std::int32_t code) {
    if (code != ERROR_ACCESS_DENIED) return SystemErrorText(code);
    // Windows refuses every change of a launch-protected service: said so,
    // not as a bare access denied. Any other refusal says whose it is: the
    // service's own settings, or the rights this program runs without.
    if (IsLaunchProtected(services_.Port(), name)) return std::wstring(kProtectedServiceText) + L"\r\n";
    return SystemErrorLine(code) + L" " + AccessDeniedLine(window_.administrator) + L"\r\n";
}

bool PlanRunner::ChangeMoreAndReport(const PlannedEntry& e, bool preview, ApplyReport& report) {
    // The start type is made (or matched) by now; its delay follows it, one
    // call, few in a run. A per-user template's instances are never sent a
    // change (the manager refuses it): they take the template's start type
    // at the next logon, as the line says.
    if (!preview && e.ChangesDelay())
        if (const std::int32_t rc = SetDelayedStart(services_.Port(), e.name, *e.delayWanted); rc != 0) {
            report.AddFailed(e.name, FailureText(e.name, rc));
            return false;
        }
    // The delay shows beside the start type where it is one of the changes.
    const bool fromDelayed = e.ChangesDelay() && e.delayNow && *e.delayNow;
    report.AddChanged(e.name, fromDelayed ? StartTypeWithDelay(e.startType, true) : e.startType,
                      e.ChangesDelay() ? StartTypeWithDelay(e.stored, e.delayWanted) : e.stored,
                      LineNote(e));
    return true;
}

}  // namespace varnicle
