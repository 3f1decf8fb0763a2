// The command-line mode: save, apply, check or export one profile without the
// window. Every name is looked at before anything is read or written; a run
// that fails says so on standard error too, for a script's log. At a
// console, Ctrl+C, Ctrl+Break and closing the console cancel the run as the
// Cancel button does: the change in flight is finished and the report written.
#include "mainwindow/Form1.h"
#include "mainwindow/ProfileBoxes.h"
#include "platform/AppInfo.h"
#include "platform/ConsoleBreaks.h"
#include "platform/StandardStreams.h"
#include "profiles/ApplyReport.h"
#include "profiles/CommandLine.h"
#include "profiles/FolderRights.h"
#include "profiles/ProfileFolder.h"
#include "profiles/ProfileNames.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace varnicle {
namespace {

// The line of a keyword's run that failed: "Load=NAME: why".
void SayFailed(std::wstring_view keyword, const std::wstring& name, const std::wstring& why) {
    WriteToStandardError(std::wstring(keyword) + name + L": " + why + L"\r\n");
}

std::wstring SaveFailureText(SaveOutcome outcome) {
    switch (outcome) {
        case SaveOutcome::Declined: return L"文件已经存在, 没有覆盖";
        case SaveOutcome::Cancelled: return L"已取消, 没有保存";
        default: return L"没有保存";
    }
}

}  // namespace

void Form1::RunCommandLine() {
    Hide();
    // The companion's console events are the run's cancel while it runs,
    // not the system's end of the program between two changes.
    std::optional<ConsoleBreaks> breaks;
    if (reportsToStandardOutput_) breaks.emplace([this] { work_.CancelEveryRun(); }, exitCode_);
    const auto request = ParseCommandLine(StartUpEnvironment().CommandLine());
    if (!request) {
        prompter_.Show({CommandLineUsageText(), kAppTitle, PromptIcon::Exclamation, PromptButtons::Ok});
        exitCode_ = 2;
        Close();
        return;
    }
    exitCode_ = 0;
    const std::wstring folder = ProfileFolder();
    // No name reaches outside the profile folder, nor a device: refused
    // before anything is read or written, the save of a save-and-apply included.
    const std::array<const std::optional<std::wstring>*, 4> names{&request->save, &request->load, &request->check,
                                                                  &request->exported};
    if (const auto refused = std::find_if(names.begin(), names.end(),
                                          [&](const auto* name) { return *name && !IsProfileNameInFolder(folder, **name); });
        refused != names.end()) {
        prompter_.Show(InvalidNameBox(***refused));
        exitCode_ = 1;
        Close();
        return;
    }
    if (request->exported) {
        if (ExportProfile(folder + *request->exported, RunMode::CommandLine) != ExportOutcome::Written) {
            exitCode_ = 1;
            SayFailed(L"Export=", *request->exported, L"没有导出 playbook");
        }
        Close();
        return;
    }
    if (request->check) {
        // Compares and changes nothing; its report ends the program when it
        // closes, or at once when it went to standard output. The check reads
        // the services itself, once.
        exitCode_ = ApplyProfile(folder + *request->check, RunMode::CommandLine, ApplyKind::Preview).checkExitCode;
        if (!Report() || !Report()->IsOpen()) Close();
        return;
    }
    if (request->save) {
        // A script's first save makes the folder the window would offer to
        // make (one that exists is left as it is; a failure shows in the save's).
        const std::wstring profileFolder = folder.substr(0, folder.size() - 1);
        if (const std::int32_t made = CreateProfileFolder(profileFolder);
            made == ERROR_ACCESS_DENIED || made == ERROR_WRITE_PROTECT) {
            // A program folder this user may not write to (under Program Files).
            prompter_.Show({UnwritableFolderText(profileFolder), kAppTitle, PromptIcon::Exclamation, PromptButtons::Ok});
            exitCode_ = 1;
            Close();
            return;
        }
        // The save reads the services itself. Only a profile written whole
        // counts as done; without it, the apply that was to follow it (the
        // way back to what was saved) is not made.
        if (const SaveOutcome saved = SaveProfile(folder + *request->save); saved != SaveOutcome::Written) {
            exitCode_ = 1;
            SayFailed(L"Save=", *request->save, SaveFailureText(saved));
            if (request->load) SayFailed(L"Load=", *request->load, L"没有应用, 因为没有保存");
            Close();
            return;
        }
    }
    if (request->load) {
        // Cancelled after the save: nothing applied.
        if (work_.CancelRequested()) {
            exitCode_ = 1;
            SayFailed(L"Load=", *request->load, L"已取消, 没有应用");
            Close();
            return;
        }
        // What may be changed, the manager decides as the apply opens each
        // service (the companion runs with its caller's rights and never asks
        // for more). The report window ends the program when it closes; a
        // report written to standard output, at once.
        lastReport_.clear();
        const ApplyOutcome applied = ApplyProfile(folder + *request->load, RunMode::CommandLine);
        if (!applied.readable || applied.exitCode != 0) {
            exitCode_ = 1;
            const std::wstring why = ReportFailureLines(lastReport_);
            SayFailed(L"Load=", *request->load, L"退出代码 1" + (why.empty() ? std::wstring() : L"\r\n" + why));
        }
        if (!Report() || !Report()->IsOpen()) Close();
        return;
    }
    Close();
}

}  // namespace varnicle
