// The command-line mode: save, apply, check or export one profile without the
// window.
#include "mainwindow/Form1.h"
#include "platform/AppInfo.h"
#include "profiles/CommandLine.h"
#include "profiles/ProfileFolder.h"

#include <string>

namespace varnicle {
void Form1::RunCommandLine() {
    Hide();
    const std::wstring commandLine = StartUpEnvironment().CommandLine();
    const auto request = ParseCommandLine(commandLine);
    const auto check = request ? std::nullopt : ParseCheckRequest(commandLine);
    const auto exported = request ? std::nullopt : ParseExportRequest(commandLine);
    if (!request && !check && !exported) {
        prompter_.Show({CommandLineUsageText(), kAppTitle, PromptIcon::Exclamation, PromptButtons::Ok});
        exitCode_ = 2;
        Close();
        return;
    }
    exitCode_ = 0;
    if (exported) {
        if (ExportProfile(ProfileFolder() + *exported, RunMode::CommandLine) != ExportOutcome::Written) exitCode_ = 1;
        Close();
        return;
    }
    if (check) {
        // Compares and changes nothing; its report ends the program when it
        // closes, or at once when it went to standard output. The check reads
        // the services itself, once.
        exitCode_ = ApplyProfile(ProfileFolder() + *check, RunMode::CommandLine, ApplyKind::Preview).checkExitCode;
        if (!Report() || !Report()->IsOpen()) Close();
        return;
    }
    if (request->save) {
        // A script's first save makes the folder the window would offer to
        // make (one that exists is left as it is; a failure shows in the save's).
        std::wstring folder = ProfileFolder();
        folder.pop_back();
        CreateProfileFolder(folder);
        GetServiceList(-1);
        // Only a profile written whole counts as done.
        if (SaveProfile(ProfileFolder() + *request->save) != SaveOutcome::Written) exitCode_ = 1;
    }
    if (request->load) {
        // The report ends the program when it closes.
        const ApplyOutcome applied = ApplyProfile(ProfileFolder() + *request->load, RunMode::CommandLine);
        if (!applied.readable || applied.exitCode != 0) exitCode_ = 1;
        return;
    }
    Close();
}

}  // namespace varnicle
