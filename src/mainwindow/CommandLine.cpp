// The command-line mode: save, apply, check or export one profile without the
// window.
#include "mainwindow/Form1.h"
#include "platform/AppInfo.h"
#include "platform/RightsTexts.h"
#include "profiles/CommandLine.h"
#include "profiles/FolderRights.h"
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
    // Changing services needs an administrator's full rights: without them
    // the run stops before anything, rather than fail service by service
    // (the companion runs with its caller's rights and never asks for more).
    if (request && request->load && !StartUpEnvironment().Elevated()) {
        prompter_.Show({kLoadNeedsAdministratorText, kAppTitle, PromptIcon::Error, PromptButtons::Ok});
        exitCode_ = 1;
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
        if (!Dialog() || !Dialog()->IsOpen()) Close();
        return;
    }
    if (request->save) {
        // A script's first save makes the folder the window would offer to
        // make (one that exists is left as it is; a failure shows in the save's).
        std::wstring folder = ProfileFolder();
        folder.pop_back();
        if (const std::int32_t made = CreateProfileFolder(folder);
            made == ERROR_ACCESS_DENIED || made == ERROR_WRITE_PROTECT) {
            // A program folder this user may not write to (under Program Files).
            prompter_.Show({UnwritableFolderText(folder), kAppTitle, PromptIcon::Exclamation, PromptButtons::Ok});
            exitCode_ = 1;
            Close();
            return;
        }
        // The save reads the services itself, once.
        // Only a profile written whole counts as done.
        if (SaveProfile(ProfileFolder() + *request->save) != SaveOutcome::Written) exitCode_ = 1;
    }
    if (request->load) {
        // The report window ends the program when it closes; a report
        // written to standard output, at once.
        const ApplyOutcome applied = ApplyProfile(ProfileFolder() + *request->load, RunMode::CommandLine);
        if (!applied.readable || applied.exitCode != 0) exitCode_ = 1;
        if (!Dialog() || !Dialog()->IsOpen()) Close();
        return;
    }
    Close();
}

}  // namespace varnicle
