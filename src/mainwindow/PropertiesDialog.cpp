// Opening the properties dialog, the compact settings panel and the report
// window of a profile application; closing them with the main window.
#include "mainwindow/Form1.h"
#include "platform/StandardStreams.h"
#include "profiles/ReportFile.h"

namespace varnicle {
namespace {

// The command-line mode's report closes itself after this long.
constexpr int kReportCloseSeconds = 30;

}  // namespace

void Form1::BindDialogEvents() {
    // The service whose row opened the menu, whatever the table did since.
    moreinfo0->Click = [this] { NewDialog().OpenDetails(menuService_); };
    ChgSets0->Click = [this] { NewDialog().OpenSettingsPanel(menuService_); };
    // The description the dialog shows in full, the row's tooltip in short.
    table_.DescriptionOf = [this](const std::wstring& service) {
        return GetSvcDescription(services_.Port(), service);
    };
}

Form2& Form1::NewDialog() {
    CloseDialog();
    if (HWND focus = GetFocus(); focus && IsChild(Handle(), focus)) focusBeforeDialog_ = focus;
    dialog_ = std::make_unique<Form2>(
        services_, prompter_,
        Form2Host{*this, [this] { GetServiceList(LastIndex()); }, [this] { Dialog_Closed(); }, Elevated(),
                  [this](const std::wstring& service) { return table_.MarkFirstOf({service}); }});
    return *dialog_;
}

ReportWindow& Form1::NewReport(bool endsRun) {
    CloseDialog();
    report_ = std::make_unique<ReportWindow>(prompter_, ReportWindowHost{*this, [this, endsRun] {
                                                 // The run ends with its report. Posted: the report is still closing.
                                                 if (endsRun)
                                                     PostMessageW(Handle(), WM_CLOSE, 0, 0);
                                                 else
                                                     Dialog_Closed();
                                             }});
    return *report_;
}

void Form1::ShowReport(const std::wstring& report, RunMode mode, const ReportAbout& about) {
    const bool commandLine = mode == RunMode::CommandLine;
    lastReport_ = report;
    // The console companion's report goes to standard output alone.
    if (commandLine && reportsToStandardOutput_ && WriteToStandardOutput(report)) return;
    // A script's log learns what an apply did (its undo point first); the
    // window still shows it to whoever started the program. (A check's
    // report comes here only where there is no standard output.)
    if (commandLine && !about.preview) WriteToStandardOutput(report);
    // The undo point the report names is offered with the other profiles
    // while the report is read.
    if (!commandLine && about.undoPointSaved) RefreshProfileList();
    ReportWindow& window = NewReport(commandLine);
    window.Open(report,
                {.preview = about.preview,
                 .saveName = ReportFileName(about.profilePath, about.preview),
                 .summary = about.summary},
                commandLine ? kReportCloseSeconds : 0, commandLine);
    // Painted now: the window reloads its table next, without serving its
    // queue, and the report is what the user waits for.
    if (!commandLine && window.Handle())
        RedrawWindow(window.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void Form1::CloseDialog() {
    if (dialog_ && dialog_->IsOpen()) dialog_->Close();
    if (report_ && report_->IsOpen()) report_->Close();
}

void Form1::Dialog_Closed() {
    // The focus goes back where it was when the dialog opened (the table, as a rule).
    if (!IsWindowEnabled(Handle())) return;
    HWND before = focusBeforeDialog_;
    focusBeforeDialog_ = nullptr;
    if (before && IsChild(Handle(), before) && IsWindowVisible(before) && IsWindowEnabled(before))
        ::SetFocus(before);
    else
        table_.FocusActiveColumn();
}

}  // namespace varnicle
