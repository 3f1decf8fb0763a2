// The command-line mode: save or apply one profile without the window.
#include "mainwindow/Form1.h"
#include "platform/AppInfo.h"
#include "profiles/CommandLine.h"

namespace varnicle {

void Form1::RunCommandLine() {
    Hide();
    const auto request = ParseCommandLine(StartUpEnvironment().CommandLine());
    if (!request) {
        prompter_.Show({CommandLineUsageText(), kAppTitle, PromptIcon::Exclamation, PromptButtons::Ok});
        exitCode_ = 2;
        Close();
        return;
    }
    exitCode_ = 0;
    if (request->save) {
        GetServiceList(-1);
        if (!SaveProfile(ProfileFolder() + *request->save)) exitCode_ = 1;
    }
    if (request->load) {
        // The report ends the program when it closes.
        if (!ApplyProfile(ProfileFolder() + *request->load, RunMode::CommandLine)) exitCode_ = 1;
        return;
    }
    Close();
}

}  // namespace varnicle
