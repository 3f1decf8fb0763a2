// Applying a profile to every service, or previewing what it would change
// (the command line's check): read, plan, ask, undo point, changes, report.
#include "mainwindow/PlanRunner.h"
#include "mainwindow/ProfileBoxes.h"
#include "mainwindow/RunScope.h"
#include "mainwindow/ServiceTable.h"
#include "platform/AppInfo.h"
#include "platform/RightsTexts.h"
#include "platform/SystemErrors.h"
#include "profiles/ApplyReport.h"
#include "profiles/FolderSecurity.h"
#include "profiles/IniFile.h"
#include "profiles/ProfileFormat.h"
#include "profiles/ProfileHeader.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfilePlan.h"
#include "profiles/ProfileServices.h"
#include "profiles/ProfileText.h"
#include "profiles/UndoPoints.h"
#include "service/SvcCodes.h"

#include <algorithm>

namespace varnicle {
namespace {

std::wstring ServiceNamesText(const std::vector<std::wstring>& names) {
    std::wstring text;
    for (const std::wstring& name : names) text += L"\r\n    " + name;
    return text;
}

// The first place on the way to the profile at `path` that every user may
// write to: from the profile folder down when it lies there, else its own
// folder and the file.
std::optional<OpenPlace> OpenPlaceOf(const FolderSecurity& security, const std::wstring& folder,
                                     const std::wstring& path) {
    if (path.size() > folder.size() && SameIgnoringCase(std::wstring_view(path).substr(0, folder.size()), folder))
        return FirstOpenPlace(security, folder, std::wstring_view(path).substr(folder.size()));
    const size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos) return FirstOpenPlace(security, L".\\", path);
    return FirstOpenPlace(security, path.substr(0, slash + 1), std::wstring_view(path).substr(slash + 1));
}

// The panel's step line before the first row.
std::wstring FirstStepLine(size_t entries) { return L"打开服务文件 0 / " + std::to_wstring(entries); }

}  // namespace

bool ProfileRuns::AskToMakeWithheld(ProfilePlan& plan) {
    std::vector<std::wstring> lines;
    for (const PlannedEntry& e : plan.entries)
        if (e.outcome == EntryOutcome::Withheld)
            lines.push_back(e.name + L"  (" + std::wstring(WithoutTrailingBlanks(e.startType)) + L" -> " +
                            std::wstring(WithoutTrailingBlanks(e.stored)) + L")");
    if (lines.empty()) return false;
    host_.Panel().Hide();  // the question stands alone over the window
    const Prompt question{L"配置文件要更改以下系统启动所需的驱动或服务:" + ServiceNamesText(lines) +
                              L"\r\n\r\n更改后系统可能无法启动。也要更改这些吗?\r\n"
                              L"(否: 保留它们现在的启动类型, 其余照常应用)",
                          L"保护系统", PromptIcon::Exclamation, PromptButtons::YesNo, 2};
    const bool yes = prompter_.Show(question) == PromptAnswer::Yes;
    host_.Panel().Show();
    if (yes) plan.ReleaseWithheld();
    return yes;
}

bool ProfileRuns::AskToApply(const ProfilePlan& plan, const std::wstring& path,
                             const std::optional<std::wstring>& open) {
    const size_t changes = plan.Count(EntryOutcome::Change);
    // Nothing would change: the report says so, and there is nothing to undo.
    if (changes == 0) return true;
    const size_t matching = plan.Count(EntryOutcome::Match);
    const size_t withheld = plan.Count(EntryOutcome::Withheld);
    // Where anyone may have written the profile, that comes first, and
    // going on is no longer the default.
    std::wstring text = open ? L"注意: " + *open + L"\r\n只有确认这个配置文件可信时才继续。\r\n\r\n" : std::wstring();
    text += L"配置文件 " + FileNameOf(path) + L" 将更改 " + std::to_wstring(changes) + L" 个服务的启动类型, 另有 " +
            std::to_wstring(matching) + L" 个已相同。";
    if (withheld > 0) text += L"\r\n系统启动所需的 " + std::to_wstring(withheld) + L" 个保持不变。";
    text += L"\r\n更改前会先保存撤销点, 之后可用它恢复现在的启动类型。\r\n\r\n是否继续?";
    host_.Panel().Hide();  // the question stands alone over the window
    const bool yes = prompter_.Show({text, L"应用配置文件", open ? PromptIcon::Exclamation : PromptIcon::Question,
                                     PromptButtons::YesNo, open ? 2 : 1}) == PromptAnswer::Yes;
    if (yes) host_.Panel().Show();
    return yes;
}

std::optional<std::wstring> ProfileRuns::SaveUndoPointFor(const ProfilePlan& plan, const std::wstring& path,
                                                          ApplyReport& report) {
    if (!plan.ChangesAnything()) return std::nullopt;
    const auto undo = SaveUndoPoint(FileNameOf(path), plan);
    if (const auto* made = std::get_if<MadeUndoPoint>(&undo)) {
        report.SetUndoPoint(made->name, made->recordError);
        return std::nullopt;
    }
    // Without a way back, nothing is changed.
    const std::int32_t code = std::get<std::int32_t>(undo);
    return L"无法建立撤销点, 未作任何更改: " + SystemErrorWithNumber(code, FileErrorNumber(code)) + L"\r\n";
}

bool ProfileRuns::EveryChangeRefusedForRights(const ProfilePlan& plan, NTServiceControl::KeptServices& kept) {
    if (host_.Surroundings().Administrator()) return false;
    bool any = false;
    for (const PlannedEntry& e : plan.entries) {
        if (!e.ChangesAnything()) continue;
        if (kept.OpenForChange(e.name) != ERROR_ACCESS_DENIED) return false;
        any = true;
    }
    return any;
}

ProfileRuns::PlanResult ProfileRuns::PlanAndChange(const std::wstring& path, RunMode mode, bool preview,
                                                   const IniDocument& profile, const std::string& fileBytes,
                                                   ApplyReport& report, RunScope& window,
                                                   NTServiceControl::KeptServices* kept) {
    // A script that names the wrong file learns so, rather than that every
    // service is missing from it or that the machine matches it.
    if (mode == RunMode::CommandLine && !IsProfile(profile))
        return {{.readable = false, .errors = 1, .checkExitCode = 1, .exitCode = 1}, NotAProfileLine(path) + L"\r\n"};
    // Only a point the program recorded, with the very bytes just read,
    // may put back what its apply took past the system guard: a name
    // proves nothing.
    const UndoPointTrust trust = TrustOfUndoPoint(path, fileBytes, *records_);
    if (trust == UndoPointTrust::NotRecorded) report.SetNotice(kUnrecordedUndoPoint);
    ProfilePlan plan = PlanProfile(host_.Table().Records(), profile, trust == UndoPointTrust::Recorded);
    // What the system needs is changed only when the user at the window
    // says so; a script never changes it. At the window the whole apply is
    // asked about then: No changes nothing and saves no undo point.
    if (!preview && mode == RunMode::Window) {
        // The questions are read over the table just read, not over a blank.
        host_.Table().Frame1.SetVisible(true);
        AskToMakeWithheld(plan);
        const std::optional<OpenPlace> open = OpenPlaceOf(*security_, Folder(), path);
        if (!AskToApply(plan, path, open ? std::optional<std::wstring>(OpenPlaceText(*open)) : std::nullopt))
            return {{}, {}, true};
    }
    // What may be changed, the manager decides, service by service: a
    // script's run that it refuses every change for rights changes nothing
    // (no undo point either) and says how to run it; one granted some
    // changes makes them, each refusal on its line.
    if (!preview && mode == RunMode::CommandLine && kept && EveryChangeRefusedForRights(plan, *kept)) {
        prompter_.Show({kLoadNeedsAdministratorText, kAppTitle, PromptIcon::Error, PromptButtons::Ok});
        return {{.errors = 1, .checkExitCode = 1, .exitCode = 1}, {}, true};
    }
    // The undo point only when something will change, and from the table
    // as it stood before.
    if (!preview)
        if (const std::optional<std::wstring> failure = SaveUndoPointFor(plan, path, report))
            return {{.errors = 1, .checkExitCode = 1, .exitCode = 1}, *failure};
    PlanRunner runner(services_,
                      {.panel = host_.Panel(),
                       .throttle = window.Throttle(),
                       .serveQueue = [this] { host_.ServeQueue(); },
                       .cancelRequested = [this] { return work_.CancelRequested(); },
                       .administrator = host_.Surroundings().Administrator()},
                      changeThreads_);
    runner.Run(plan, preview, report);
    // Entries for services this machine lacks, listed after the rows.
    for (const std::wstring& absent : plan.notOnMachine) report.AddNotOnMachine(absent);
    return {{.errors = report.Errors(),
             .changes = report.Changes(),
             .checkExitCode = report.CheckExitCode(),
             .exitCode = report.ApplyExitCode()},
            report.Text(ProfileValue(profile, kProfileHeaderSection, kCountKey, kHeaderDefault))};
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
    if (!preview) kept.emplace(services_, host_.Surroundings().Administrator());
    // Read once: every row is looked up in this copy, and another program
    // writing the file meanwhile cannot mix two versions into one run. Read
    // first, so that the panel counts its entries from its first moment.
    IniDocument profile;
    std::string fileBytes;
    const std::int32_t unreadable = ReadProfileDocument(path, profile, &fileBytes);
    // A script applies nothing from where every user may write: whoever
    // planted it there would have an administrator or the system apply it.
    const std::optional<OpenPlace> open = !preview && mode == RunMode::CommandLine
                                              ? OpenPlaceOf(*security_, Folder(), path)
                                              : std::nullopt;
    const size_t entries = unreadable == 0 ? ServicesOfProfile(profile).size() : 0;
    // Every service read once into the hidden table, the panel shown (and
    // painted) before; the read says on it how far it has come.
    host_.Table().Frame1.SetVisible(false);
    RunScope window(host_, RunScope::kHideTable);
    host_.Panel().SetStepLine(FirstStepLine(entries));
    window.Throttle().Release();
    host_.Panel().PaintNow();
    host_.ReadEveryService();

    ApplyReport report(preview ? ApplyReportMode::Preview : ApplyReportMode::Apply);
    // Said, not passed over: a profile that cannot be read, or that lies
    // where anyone may have written it, applies nothing.
    const std::wstring refusal = open              ? OpenPlaceText(*open)
                                 : unreadable != 0 ? UnreadableProfileLine(path, unreadable)
                                                   : std::wstring();
    const PlanResult result =
        refusal.empty()
            ? PlanAndChange(path, mode, preview, profile, fileBytes, report, window, kept ? &*kept : nullptr)
            : PlanResult{{.readable = false, .errors = 1, .checkExitCode = 1, .exitCode = 1}, refusal + L"\r\n"};

    const bool closing = work_.CloseRequested();
    if (!result.declined && !closing) {
        // The counts in words only where the profile was read and compared.
        const ReportAbout about{.preview = preview,
                                .profilePath = path,
                                .undoPointSaved = report.HasUndoPoint(),
                                .summary = result.outcome.readable ? report.Summary() : std::wstring()};
        if (mode == RunMode::CommandLine && preview)
            ShowCheckReport(result.text, about);
        else
            host_.ShowReport(result.text, mode, about);
    }
    // Let go once the report shows, before the reload: the manager lists a
    // service deleted meanwhile for as long as a handle to it is open.
    if (kept) kept->Close();
    if (mode == RunMode::Window && !closing) host_.ReadTableAfterRun();
    // The command-line mode's window is never shown: it keeps its panel.
    if (mode == RunMode::CommandLine && !closing && !result.declined) window.Keep();
    return result.outcome;
}

}  // namespace varnicle
