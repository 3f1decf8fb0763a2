// The command-line mode: save, apply, check or export one profile without the
// window.
#include "mainwindow/Form1.h"
#include "platform/AppInfo.h"
#include "profiles/CommandLine.h"

#include <string>

namespace varnicle {
namespace {

// Writes the text to standard output: a console in its own characters,
// anything else (a file, a pipe) as UTF-8. False when there is none.
bool WriteToStandardOutput(const std::wstring& text) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return false;
    DWORD mode = 0;
    if (GetConsoleMode(out, &mode)) {
        DWORD written = 0;
        return WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                        nullptr);
    DWORD written = 0;
    return WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0 &&
           written == bytes.size();
}

}  // namespace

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
        // closes, or at once when it went to standard output.
        GetServiceList(-1);
        exitCode_ = ApplyProfile(ProfileFolder() + *check, RunMode::CommandLine, ApplyKind::Preview).checkExitCode;
        if (!Dialog() || !Dialog()->IsOpen()) Close();
        return;
    }
    if (request->save) {
        GetServiceList(-1);
        // Only a profile written whole counts as done.
        if (SaveProfile(ProfileFolder() + *request->save) != SaveOutcome::Written) exitCode_ = 1;
    }
    if (request->load) {
        // The report ends the program when it closes.
        const ApplyOutcome applied = ApplyProfile(ProfileFolder() + *request->load, RunMode::CommandLine);
        if (!applied.readable || applied.errors > 0) exitCode_ = 1;
        return;
    }
    Close();
}

void Form1::ShowCheckReport(const std::wstring& report) {
    if (WriteToStandardOutput(report)) return;
    ShowReport(report, RunMode::CommandLine);
}

}  // namespace varnicle
