// Applying a profile to every service, or previewing what it would change
// (the command line's check): read, plan, undo point, changes, report.
#include "mainwindow/ProfileBoxes.h"
#include "mainwindow/RunWindow.h"
#include "mainwindow/ServiceTable.h"
#include "profiles/ApplyReport.h"
#include "service/DelayedStarts.h"
#include "service/LaunchProtection.h"
#include "profiles/UserServices.h"
#include "profiles/IniFile.h"
#include "profiles/ProfileHeader.h"
#include "profiles/ProfileServices.h"
#include "profiles/StartTypeTable.h"
#include "profiles/SystemNeeds.h"
#include "profiles/ProfileFormat.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileText.h"
#include "profiles/ProgressSteps.h"
#include "service/StartTypeChanges.h"
#include "service/SvcCodes.h"
#include "ui/QueueStatus.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

namespace varnicle {

struct ProfileRuns::RowPlan {
    std::wstring name, description, startType, stored;
    bool listed = false;     // the profile has an entry for the service
    bool described = false;
    StartTypeDecision decision;
    // What the change would take from the system (withheld unless the user
    // says to make it).
    SystemNeed need = SystemNeed::None;
    size_t change = 0;  // its place among the run's changes, if it is one
    // The delay the profile's line asks for and the one the service has
    // (nullopt: not said, or not known where the platform does not keep it).
    std::optional<bool> delayWanted, delayNow;
    // A per-user template: the instances of this machine the profile does
    // not name by themselves follow it (those whose start type differs);
    // each such instance's own row is reported on the template's line.
    std::vector<std::wstring> instances;
    bool byTemplate = false;

    bool ChangesDelay() const { return delayWanted && delayNow && *delayWanted != *delayNow; }
    // Something besides the start type the row's line changes.
    bool ChangesMore() const { return ChangesDelay() || !instances.empty(); }
};

namespace {

// A change the run makes (or a preview reports as one).
template <class RowPlan>
bool IsChange(const RowPlan& p) {
    return p.described && p.decision.action == ApplyAction::Change && p.need == SystemNeed::None;
}

// Anything at all the run changes (or a preview reports as a change).
template <class RowPlan>
bool ChangesAnything(const RowPlan& p) {
    return IsChange(p) || (p.described && p.need == SystemNeed::None && p.decision.action == ApplyAction::Match &&
                           p.ChangesMore());
}

template <class RowPlan>
bool IsWithheld(const RowPlan& p) {
    return p.described && p.decision.action == ApplyAction::Change && p.need != SystemNeed::None;
}

template <class RowPlan>
bool IsMatch(const RowPlan& p) {
    return p.described && p.decision.action == ApplyAction::Match;
}

// The panel's step line: how many of the profile's entries have been reached.
std::wstring StepLine(size_t reached, size_t entries) {
    return L"打开服务文件 " + std::to_wstring(reached) + L" / " + std::to_wstring(entries);
}

std::wstring ServiceNamesText(const std::vector<std::wstring>& names) {
    std::wstring text;
    for (const std::wstring& name : names) text += L"\r\n    " + name;
    return text;
}

}  // namespace

ProfileRuns::Plan ProfileRuns::PlanRows(const IniDocument& profile) const {
    const ServiceTable& table = host_.Table();
    const int rows = table.RowCount();
    // Read with the table: whose failure the system cannot start without.
    std::unordered_set<std::wstring> critical;
    for (const std::wstring& name : services_.CriticalOfLastFill()) critical.insert(name);
    // The profile's entries, by name as a reader of the profile finds them.
    std::unordered_set<std::wstring> entries;
    for (const ProfileService& entry : ServicesOfProfile(profile)) entries.insert(ToLower(entry.name));
    Plan plan(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        RowPlan& p = plan[static_cast<size_t>(row)];
        p.name = table.Cell(row, kNameColumn);
        p.description = table.Cell(row, kDescriptionColumn);
        p.startType = UnmarkedStartTypeText(table.Cell(row, kStartColumn));
        p.listed = entries.contains(ToLower(AsStoredInProfile(p.name)));
        const std::string section = ToProfileBytes(p.name);
        p.described = DescribedBy(ProfileValue(profile, section, kDescriptionKey, kServiceDefault), p.description);
        if (!p.described) continue;
        p.stored = ProfileValue(profile, section, kStartTypeKey, kServiceDefault);
        const ServiceKind kind = KindOfTypeCell(table.Cell(row, kTypeColumn));
        p.decision = DecideStartType(p.stored, p.startType, kind);
        if (p.decision.action != ApplyAction::Change) continue;
        const PlannedChange change{.name = p.name,
                                   .kind = kind,
                                   .currentStartType = StartTypeFromProfile(p.startType).value_or(-1),
                                   .errorControl = critical.contains(p.name)
                                                       ? std::optional<std::int32_t>(SERVICE_ERROR_CRITICAL)
                                                       : std::nullopt,
                                   .newStartType = p.decision.startType};
        p.need = WhatTheSystemNeeds(change);
    }
    PlanUserServicesAndDelays(profile, plan);
    return plan;
}

void ProfileRuns::PlanUserServicesAndDelays(const IniDocument& profile, Plan& plan) const {
    const std::vector<ProfileService> entries = ServicesOfProfile(profile);
    std::vector<std::wstring> rowNames(plan.size()), sectionNames(entries.size());
    std::transform(plan.begin(), plan.end(), rowNames.begin(), [](const RowPlan& p) { return p.name; });
    std::transform(entries.begin(), entries.end(), sectionNames.begin(), [](const ProfileService& e) { return e.name; });
    const UserServiceNames machine(rowNames), sections(sectionNames);
    std::unordered_map<std::wstring, size_t> rowOf;
    for (size_t i = 0; i < plan.size(); ++i) rowOf.emplace(ToLower(plan[i].name), i);
    const auto sectionOf = [](const std::wstring& name) { return ToProfileBytes(name); };

    // A template the profile names only through an instance of another
    // machine takes that instance's entry.
    for (RowPlan& p : plan) {
        if (p.described || sections.Contains(p.name)) continue;
        const std::vector<std::wstring> saved = sections.InstancesOf(p.name);
        if (saved.empty()) continue;
        const std::string section = sectionOf(saved.front());
        if (!DescribedBy(ProfileValue(profile, section, kDescriptionKey, kServiceDefault), p.description)) continue;
        p.described = true;
        p.stored = ProfileValue(profile, section, kStartTypeKey, kServiceDefault);
        p.decision = DecideStartType(p.stored, p.startType, KindOfTypeCell(host_.Table().Cell(
                                                                   static_cast<int>(&p - plan.data()), kTypeColumn)));
    }
    // This machine's instances the profile does not name follow their
    // template's entry, on its line.
    for (RowPlan& p : plan) {
        if (sections.Contains(p.name)) continue;
        const auto templateName = machine.TemplateOf(p.name);
        if (!templateName) continue;
        RowPlan& owner = plan[rowOf.at(ToLower(*templateName))];
        if (!owner.described) continue;
        p.described = false;
        p.byTemplate = true;
        const StartTypeDecision follow = DecideStartType(owner.stored, p.startType);
        if (follow.action == ApplyAction::Change && owner.decision.action != ApplyAction::NotRecognised)
            owner.instances.push_back(p.name);
    }
    // The delays the profile says, where the start type is one it takes.
    std::vector<std::wstring> names;
    std::vector<bool> ask;
    for (RowPlan& p : plan) {
        names.push_back(p.name);
        if (p.described && p.decision.action != ApplyAction::NotRecognised) {
            const std::vector<std::wstring> saved = sections.Contains(p.name) ? std::vector<std::wstring>{p.name}
                                                                               : sections.InstancesOf(p.name);
            if (!saved.empty())
                p.delayWanted =
                    DelayedStartFromProfile(ProfileValue(profile, sectionOf(saved.front()), kDelayedStartKey, L""));
        }
        ask.push_back(p.delayWanted.has_value());
    }
    const std::vector<std::optional<bool>> delays = ReadDelayedStarts(services_.Port(), names, ask);
    for (size_t i = 0; i < plan.size(); ++i) plan[i].delayNow = delays[i];
}

bool ProfileRuns::AskToMakeWithheld(Plan& plan) {
    std::vector<std::wstring> lines;
    for (const RowPlan& p : plan)
        if (IsWithheld(p)) lines.push_back(p.name + L"  (" + std::wstring(WithoutTrailingBlanks(p.startType)) + L" -> " +
                                           std::wstring(WithoutTrailingBlanks(p.stored)) + L")");
    if (lines.empty()) return false;
    host_.Panel().Hide();  // the question stands alone over the window
    const Prompt question{L"配置文件要更改以下系统启动所需的驱动或服务:" + ServiceNamesText(lines) +
                              L"\r\n\r\n更改后系统可能无法启动。也要更改这些吗?\r\n"
                              L"(否: 保留它们现在的启动类型, 其余照常应用)",
                          L"保护系统", PromptIcon::Exclamation, PromptButtons::YesNo, 2};
    const bool yes = prompter_.Show(question) == PromptAnswer::Yes;
    host_.Panel().Show();
    if (!yes) return false;
    for (RowPlan& p : plan)
        if (IsWithheld(p)) p.need = SystemNeed::None;
    return true;
}

bool ProfileRuns::AskToApply(const Plan& plan, const std::wstring& path) {
    const auto changes = std::count_if(plan.begin(), plan.end(), [](const RowPlan& p) { return IsChange(p); });
    // Nothing would change: the report says so, and there is nothing to undo.
    if (changes == 0) return true;
    const auto matching = std::count_if(plan.begin(), plan.end(), [](const RowPlan& p) { return IsMatch(p); });
    const auto withheld = std::count_if(plan.begin(), plan.end(), [](const RowPlan& p) { return IsWithheld(p); });
    std::wstring text = L"配置文件 " + FileNameOf(path) + L" 将更改 " + std::to_wstring(changes) +
                        L" 个服务的启动类型, 另有 " + std::to_wstring(matching) + L" 个已相同。";
    if (withheld > 0) text += L"\r\n系统启动所需的 " + std::to_wstring(withheld) + L" 个保持不变。";
    text += L"\r\n更改前会先保存撤销点, 之后可用它恢复现在的启动类型。\r\n\r\n是否继续?";
    host_.Panel().Hide();  // the question stands alone over the window
    const bool yes =
        prompter_.Show({text, L"应用配置文件", PromptIcon::Question, PromptButtons::YesNo, 1}) == PromptAnswer::Yes;
    if (yes) host_.Panel().Show();
    return yes;
}

std::wstring ProfileRuns::SaveUndoPointFor(const Plan& plan, const std::wstring& path, ApplyReport& report) {
    if (std::none_of(plan.begin(), plan.end(), [](const RowPlan& p) { return ChangesAnything(p); })) return {};
    std::vector<std::optional<bool>> delays(plan.size());
    std::transform(plan.begin(), plan.end(), delays.begin(), [](const RowPlan& p) { return p.delayNow; });
    const auto undo = SaveUndoPoint(FileNameOf(path), delays);
    if (const auto* name = std::get_if<std::wstring>(&undo)) {
        report.SetUndoPoint(*name);
        return {};
    }
    // Without a way back, nothing is changed.
    const std::int32_t code = std::get<std::int32_t>(undo);
    return L"无法建立撤销点, 未作任何更改: " + ErrorDescription(code) + L" = " +
           std::to_wstring(FileErrorNumber(code)) + L"\r\n";
}

void ProfileRuns::ChangeAndReport(Plan& plan, size_t entries, bool preview, ApplyReport& report,
                                  RunWindow& window) {
    const auto isChange = [](const RowPlan& p) { return IsChange(p); };
    // How many rows a run cancelled after `row` reports: up to that row, or
    // to the last one whose change was already taken (`taken` in all).
    const auto rowsReportedAfterCancel = [&](int row, size_t taken) {
        int reported = row + 1;
        for (int later = row + 1; later < static_cast<int>(plan.size()); ++later) {
            const RowPlan& p = plan[static_cast<size_t>(later)];
            if (isChange(p) && p.change < taken) reported = later + 1;
        }
        return reported;
    };

    ProgressPanel& panel = host_.Panel();
    const int rows = static_cast<int>(plan.size());
    // The bar and the step line follow the profile's entries: the rows it
    // has none for cost next to nothing.
    const int step = BarStep(static_cast<int>(entries), panel.FullWidth());
    size_t reached = 0;
    // One manager connection for every change of the run, and the changes
    // made a few at once, a few rows ahead of the report. While they are
    // under way nothing may read the table again.
    const NTServiceControl::ManagerSession connection(services_);
    std::optional<WindowWork::ChangesScope> changing;
    std::optional<StartTypeChanges> changes;
    // The changes' threads could not all be started (none was made then):
    // every change of the run is reported as failed with the reason.
    std::int32_t notStarted = 0;
    if (!preview) {
        std::vector<StartTypeChanges::Change> list;
        for (RowPlan& p : plan) {
            if (!isChange(p)) continue;
            p.change = list.size();
            list.push_back({p.name, p.decision.startType, static_cast<size_t>(&p - plan.data())});
        }
        changing.emplace(work_);
        try {
            changes.emplace(services_, std::move(list), changeThreads_);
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
        const RowPlan& p = plan[static_cast<size_t>(row)];
        if (p.listed) {
            if (reached == 0)
                panel.StartBar(step);
            else
                panel.Step(static_cast<int>(reached), step);
            ++reached;
        }
        panel.SetStepLine(StepLine(reached, entries));
        // Served at every row, so that a Cancel is seen after the row in
        // progress; an empty queue is not passed through.
        if (window.Throttle().Show(row + 1 == rows) || ui::MessagesWaiting()) host_.ServeQueue();
        panel.SetName(p.name);
        if (p.byTemplate) {
            // Reported on its template's line.
        } else if (!p.described) {
            report.AddMissing(p.description);
        } else {
            switch (p.decision.action) {
            case ApplyAction::Match:
                if (p.need == SystemNeed::None && p.ChangesMore()) {
                    if (!ChangeMoreAndReport(p, preview, report)) panel.MarkFailure();
                } else {
                    report.AddMatched(p.name, p.startType);
                }
                break;
            case ApplyAction::NotRecognised:
                if (p.decision.CannotApply())
                    report.AddCannotApply(p.name, p.stored);
                else
                    report.AddNotRecognised(p.name, p.stored);
                break;
            case ApplyAction::Change:
                if (p.need != SystemNeed::None) {
                    report.AddWithheld(p.name, p.startType, p.stored, p.need);
                } else if (preview) {
                    ChangeMoreAndReport(p, preview, report);
                } else if (const std::int32_t rc = changes ? changes->Outcome(p.change) : notStarted; rc == 0) {
                    if (!ChangeMoreAndReport(p, preview, report)) panel.MarkFailure();
                } else {
                    report.AddFailed(p.name, FailureText(p.name, rc));
                    panel.MarkFailure();
                }
                break;
            }
        }
        if (!canceled && work_.CancelRequested()) {
            canceled = true;
            reportedRows = rowsReportedAfterCancel(row, changes ? changes->Stop() : 0);
        }
        if (canceled && row + 1 == reportedRows) {
            report.AddCanceled();
            break;
        }
    }
}

std::wstring ProfileRuns::FailureText(const std::wstring& name, std::int32_t code) {
    // Windows refuses every change of a launch-protected service: said so,
    // not as a bare access denied.
    if (code == ERROR_ACCESS_DENIED && IsLaunchProtected(services_.Port(), name))
        return std::wstring(kProtectedServiceText) + L"\r\n";
    return SvcErrorText(code);
}

bool ProfileRuns::ChangeMoreAndReport(const RowPlan& p, bool preview, ApplyReport& report) {
    // The start type is made (or matched) by now; the row's instances and
    // its delay follow it, one call each, few in a run.
    const std::optional<std::int32_t> startType = StartTypeFromProfile(p.stored);
    if (!preview) {
        for (const std::wstring& instance : p.instances)
            if (const std::int32_t rc = services_.SetSvcConfig(instance, -1, startType.value_or(-1), -1); rc != 0) {
                report.AddFailed(p.name, L"本机实例 " + instance + L": " + FailureText(instance, rc));
                return false;
            }
        if (p.ChangesDelay())
            if (const std::int32_t rc = SetDelayedStart(services_.Port(), p.name, *p.delayWanted); rc != 0) {
                report.AddFailed(p.name, FailureText(p.name, rc));
                return false;
            }
    }
    // The delay shows beside the start type where it is one of the changes.
    const bool fromDelayed = p.ChangesDelay() && *p.delayNow;
    report.AddChanged(p.name, fromDelayed ? StartTypeWithDelay(p.startType, true) : p.startType,
                      p.ChangesDelay() ? StartTypeWithDelay(p.stored, p.delayWanted) : p.stored,
                      p.instances.empty() ? std::wstring() : InstancesNote(p.instances));
    return true;
}

ApplyOutcome ProfileRuns::Apply(const std::wstring& path, RunMode mode, ApplyKind kind) {
    if (!work_.CanBegin()) {
        ReportBusy();
        return {.errors = 1, .checkExitCode = 1};
    }
    const WindowWork::Scope run(work_, WindowWork::Kind::ProfileRun, host_.Window());
    const bool preview = kind == ApplyKind::Preview;
    // The read keeps each service's handle, with the right to change it, for
    // the change: one open per changed service instead of two.
    std::optional<NTServiceControl::KeptServices> kept;
    if (!preview) {
        work_.ExpectNoChanges("a handle keeper while start-type changes run");
        kept.emplace(services_);
    }
    // Read once: every row is looked up in this copy, and another program
    // writing the file meanwhile cannot mix two versions into one run. Read
    // first, so that the panel counts its entries from its first moment.
    IniDocument profile;
    const std::int32_t unreadable = ReadProfileDocument(path, profile);
    const size_t entries = unreadable == 0 ? ServicesOfProfile(profile).size() : 0;
    // 1. Read: every service, once, into the hidden table, the panel shown
    // (and painted) before; the read says on it how far it has come.
    host_.Table().Frame1.SetVisible(false);
    RunWindow window(host_, RunWindow::kHideTable);
    host_.Panel().SetStepLine(StepLine(0, entries));
    window.Throttle().Release();
    host_.Panel().PaintNow();
    host_.ReadEveryService();

    ApplyReport report(preview ? ApplyReportMode::Preview : ApplyReportMode::Apply);
    ApplyOutcome outcome;
    std::wstring text;
    if (unreadable != 0) {
        // Said, not passed over: a profile that cannot be read applies nothing.
        outcome = {.readable = false, .errors = 1, .checkExitCode = 1, .exitCode = 1};
        text = UnreadableProfileLine(path, unreadable) + L"\r\n";
    } else if (mode == RunMode::CommandLine && !IsProfile(profile)) {
        // A script that names the wrong file learns so, rather than that
        // every service is missing from it or that the machine matches it.
        outcome = {.readable = false, .errors = 1, .checkExitCode = 1, .exitCode = 1};
        text = NotAProfileLine(path) + L"\r\n";
    } else {
        // 2. Plan, 3. undo point (only when something will change, and from
        // the table as it stood before), 4. changes and 5. report.
        Plan plan = PlanRows(profile);
        // What the system needs is changed only when the user at the window
        // says so; a script never changes it. At the window the whole apply
        // is asked about then: No changes nothing and saves no undo point.
        if (!preview && mode == RunMode::Window) {
            AskToMakeWithheld(plan);
            if (!AskToApply(plan, path)) {
                if (kept) kept->Close();
                if (!work_.CloseRequested()) host_.ReadTableAfterRun();
                return {};
            }
        }
        if (const std::wstring undoFailure = preview ? std::wstring() : SaveUndoPointFor(plan, path, report);
            !undoFailure.empty()) {
            outcome = {.errors = 1, .checkExitCode = 1};
            text = undoFailure;
        } else {
            ChangeAndReport(plan, entries, preview, report, window);
            // Entries for services this machine lacks, listed after the rows.
            std::vector<std::wstring> names(plan.size());
            std::transform(plan.begin(), plan.end(), names.begin(), [](const RowPlan& p) { return p.name; });
            // An instance of another machine is this machine's through its template.
            const UserServiceNames machine(names);
            for (const ProfileService& absent : ServicesNotOnMachine(profile, names))
                if (!machine.TemplateOf(absent.name)) report.AddNotOnMachine(absent.name);
            outcome.errors = report.Errors();
            outcome.changes = report.Changes();
            outcome.checkExitCode = report.CheckExitCode();
            outcome.exitCode = report.ApplyExitCode();
            text = report.Text(
                ProfileValue(profile, ToProfileBytes(kProfileHeaderSection), kCountKey, kHeaderDefault));
        }
    }

    const bool closing = work_.CloseRequested();
    if (!closing) {
        const ReportAbout about{.preview = preview, .profilePath = path, .undoPointSaved = report.HasUndoPoint()};
        if (mode == RunMode::CommandLine && preview)
            ShowCheckReport(text, about);
        else
            host_.ShowReport(text, mode, about);
    }
    // Let go once the report shows, before the reload: the manager lists a
    // service deleted meanwhile for as long as a handle to it is open.
    if (kept) kept->Close();
    if (mode == RunMode::Window && !closing) host_.ReadTableAfterRun();
    // The command-line mode's window is never shown: it keeps its panel.
    if (mode == RunMode::CommandLine && !closing) window.Keep();
    return outcome;
}

}  // namespace varnicle
