// Applying a profile to every service (or previewing what it would change):
// the open button, its menu and ApplyProfile.
#include "mainwindow/Form1.h"
#include "mainwindow/ProfileBoxes.h"
#include "profiles/ApplyReport.h"
#include "profiles/IniFile.h"
#include "profiles/ProfileBuilder.h"
#include "profiles/ProfileFolder.h"
#include "profiles/ProfileFormat.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileText.h"
#include "profiles/ProgressSteps.h"
#include "profiles/UndoPoints.h"
#include "profiles/WholeFile.h"
#include "service/StartTypeChanges.h"
#include "ui/QueueStatus.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace varnicle {
namespace {

// What the profile says of one row of the table, decided before anything is sent.
struct RowPlan {
    std::wstring name, description, startType, stored;
    bool described = false;
    StartTypeDecision decision;
    size_t change = 0;  // its place among the run's changes, if it is one
};

bool IsChange(const RowPlan& p) { return p.described && p.decision.action == ApplyAction::Change; }

// How many rows a run cancelled after `row` reports: up to that row, or to
// the last one whose change was already taken (`taken` changes in all).
int RowsReportedAfterCancel(const std::vector<RowPlan>& plan, int row, size_t taken) {
    int reported = row + 1;
    for (int later = row + 1; later < static_cast<int>(plan.size()); ++later) {
        const RowPlan& p = plan[static_cast<size_t>(later)];
        if (IsChange(p) && p.change < taken) reported = later + 1;
    }
    return reported;
}

// The second after `time`.
LocalTime NextSecond(const LocalTime& time) {
    SYSTEMTIME system{static_cast<WORD>(time.year), static_cast<WORD>(time.month), 0, static_cast<WORD>(time.day),
                      static_cast<WORD>(time.hour), static_cast<WORD>(time.minute), static_cast<WORD>(time.second), 0};
    FILETIME file{};
    if (!SystemTimeToFileTime(&system, &file)) return time;
    ULARGE_INTEGER ticks{};
    ticks.LowPart = file.dwLowDateTime;
    ticks.HighPart = file.dwHighDateTime;
    ticks.QuadPart += 10'000'000;  // one second in 100 ns ticks
    file.dwLowDateTime = ticks.LowPart;
    file.dwHighDateTime = ticks.HighPart;
    if (!FileTimeToSystemTime(&file, &system)) return time;
    return {system.wYear, system.wMonth, system.wDay, system.wHour, system.wMinute, system.wSecond};
}

}  // namespace

void Form1::OpenButton_Click() {
    const std::wstring name = Combo4.Text();
    if (RefreshProfileList()) ApplyProfile(ProfileFolder() + name);
}

void Form1::PreviewItem_Click() {
    const std::wstring name = Combo4.Text();
    if (RefreshProfileList()) ApplyProfile(ProfileFolder() + name, RunMode::Window, ApplyKind::Preview);
}

std::variant<std::wstring, std::int32_t> Form1::SaveUndoPoint(const std::wstring& applied) {
    const std::wstring folder = ProfileFolder();
    LocalTime at = StartUpEnvironment().Now();
    std::wstring name = UndoPointName(at, applied);
    // Two applies within one second keep both points, in their order; an
    // existing point is never replaced.
    for (int tries = 0; FileExistsAt(folder + name); ++tries) {
        if (tries == 60) return static_cast<std::int32_t>(ERROR_FILE_EXISTS);
        at = NextSecond(at);
        name = UndoPointName(at, applied);
    }
    const int rows = table_.RowCount();
    ProfileBuilder profile(at, rows, Combo1.Text(), Combo2.Text());
    for (int row = 0; row < rows; ++row)
        profile.AddRow(table_.Cell(row, kNameColumn), table_.Cell(row, kDescriptionColumn),
                       table_.Cell(row, kStartColumn));
    if (const std::int32_t rc = WriteWholeFile(folder + name, profile.Bytes()); rc != 0) return rc;
    // Only the newest are kept (this one always, whatever the clock did
    // before); a point that cannot be deleted stays.
    PruneUndoPoints(folder, kUndoPointsKept, name);
    return name;
}

ApplyOutcome Form1::ApplyProfile(const std::wstring& path, RunMode mode, ApplyKind kind) {
    if (run_.Active()) return {.errors = 1, .checkExitCode = 1};  // one run at a time
    const ProfileRun::Scope run(run_, Handle());
    const bool preview = kind == ApplyKind::Preview;
    // The read below keeps each service's handle, with the right to change
    // it, for the change: one open per changed service instead of two.
    std::optional<NTServiceControl::KeptServices> kept;
    if (!preview) kept.emplace(services_);
    table_.Frame1.SetVisible(false);
    // Both filters go to their first entry and the table is reloaded once,
    // with every service.
    Combo1.SelectQuietly(0);
    Combo2.SetListIndex(0);
    ProgressScope progress(*this, ProgressScope::kHideTable);

    ApplyReport report(preview ? ApplyReportMode::Preview : ApplyReportMode::Apply);
    ApplyOutcome outcome;
    std::wstring text;
    // Read once: every row is looked up in this copy, and another program
    // writing the file meanwhile cannot mix two versions into one run.
    IniDocument profile;
    if (const std::int32_t unreadable = ReadProfileDocument(path, profile); unreadable != 0) {
        // Said, not passed over: a profile that cannot be read applies nothing.
        outcome.readable = false;
        outcome.errors = 1;
        outcome.checkExitCode = 1;
        text = UnreadableProfileLine(path, unreadable) + L"\r\n";
    } else {
        // Every row is decided before anything is sent, so that the undo
        // point is made only when something will change, and from the table
        // as it stood before.
        const int rows = table_.RowCount();
        std::vector<RowPlan> plan(static_cast<size_t>(rows));
        for (int row = 0; row < rows; ++row) {
            RowPlan& p = plan[static_cast<size_t>(row)];
            p.name = table_.Cell(row, kNameColumn);
            p.description = table_.Cell(row, kDescriptionColumn);
            p.startType = table_.Cell(row, kStartColumn);
            const std::string section = ToProfileBytes(p.name);
            p.described = DescribedBy(ProfileValue(profile, section, kDescriptionKey, kServiceDefault), p.description);
            if (!p.described) continue;
            p.stored = ProfileValue(profile, section, kStartTypeKey, kServiceDefault);
            p.decision = DecideStartType(p.stored, p.startType);
        }
        const bool changesAny = std::any_of(plan.begin(), plan.end(), IsChange);
        std::wstring undoFailure;
        if (changesAny && !preview) {
            const auto undo = SaveUndoPoint(FileNameOf(path));
            if (const auto* name = std::get_if<std::wstring>(&undo)) {
                report.SetUndoPoint(*name);
            } else {
                // Without a way back, nothing is changed.
                const std::int32_t code = std::get<std::int32_t>(undo);
                undoFailure = L"无法建立撤销点, 未作任何更改: " + ErrorDescription(code) + L" = " +
                              std::to_wstring(FileErrorNumber(code)) + L"\r\n";
            }
        }
        if (!undoFailure.empty()) {
            outcome.errors = 1;
            outcome.checkExitCode = 1;
            text = undoFailure;
        } else {
            const int step = BarStep(rows, Shape1[0].Width());
            Shape1[1].SetWidth(step);
            // One manager connection for every change of the run, and the
            // changes made a few at once, a few rows ahead of the report.
            const NTServiceControl::ManagerSession connection(services_);
            std::optional<StartTypeChanges> changes;
            if (!preview) {
                std::vector<StartTypeChanges::Change> list;
                for (RowPlan& p : plan) {
                    if (!IsChange(p)) continue;
                    p.change = list.size();
                    list.push_back({p.name, p.decision.startType, static_cast<size_t>(&p - plan.data())});
                }
                changes.emplace(services_, std::move(list));
            }
            // A Cancel lets no further change start; the rows up to the last
            // one already under way (a few rows on at most) are still
            // reported, so the report lists every change made.
            bool canceled = false;
            int reportedRows = rows;
            for (int row = 0; row < rows; ++row) {
                if (changes) changes->Reach(static_cast<size_t>(row));
                StepProgressBar(row, step);
                Label5[0].SetText(L"打开服务文件 " + std::to_wstring(row + 1) + L" / " + std::to_wstring(rows));
                // Served at every row, so that a Cancel is seen after the row in
                // progress; an empty queue is not passed through.
                if (progress.Show(row + 1 == rows) || ui::MessagesWaiting()) DoEvents();
                const RowPlan& p = plan[static_cast<size_t>(row)];
                Label5[1].SetText(p.name);
                if (!p.described) {
                    report.AddMissing(p.description);
                } else {
                    switch (p.decision.action) {
                    case ApplyAction::Match:
                        report.AddMatched(p.name, p.startType);
                        break;
                    case ApplyAction::NotRecognised:
                        report.AddNotRecognised(p.name, p.stored);
                        break;
                    case ApplyAction::Change:
                        if (preview) {
                            report.AddChanged(p.name, p.startType, p.stored);
                        } else if (const std::int32_t rc = changes->Outcome(p.change); rc == 0) {
                            report.AddChanged(p.name, p.startType, p.stored);
                        } else {
                            report.AddFailed(p.name, rc);
                            Shape1[1].SetBackColor(RGB(255, 0, 0));
                        }
                        break;
                    }
                }
                if (!canceled && run_.CancelRequested()) {
                    canceled = true;
                    reportedRows = RowsReportedAfterCancel(plan, row, changes ? changes->Stop() : 0);
                }
                if (canceled && row + 1 == reportedRows) {
                    report.AddCanceled();
                    break;
                }
            }
            outcome.errors = report.Errors();
            outcome.changes = report.Changes();
            outcome.checkExitCode = report.CheckExitCode();
            text = report.Text(
                ProfileValue(profile, ToProfileBytes(kProfileHeaderSection), kCountKey, kHeaderDefault));
        }
    }

    const bool closing = run_.CloseRequested();
    if (!closing) {
        if (mode == RunMode::CommandLine && preview)
            ShowCheckReport(text);
        else
            ShowReport(text, mode);
    }
    // Let go once the report shows, before the reload: the manager lists a
    // service deleted meanwhile for as long as a handle to it is open.
    if (kept) kept->Close();
    if (mode == RunMode::Window && !closing) GetServiceList(-1);
    // The command-line mode's window is never shown: it keeps its panel.
    if (mode == RunMode::CommandLine && !closing) progress.Keep();
    return outcome;
}

}  // namespace varnicle
