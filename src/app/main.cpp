// Program entry: wires the real platform into the main window, and holds
// the guard at the top of the program (docs/error-policy.md).
#include "mainwindow/Form1.h"
#include "platform/EchoingPrompter.h"
#include "platform/FailureBoxes.h"
#include "platform/FailureReport.h"
#include "platform/MessageBoxPrompter.h"
#include "platform/TopGuard.h"
#include "platform/Win32Environment.h"
#include "service/NTServiceControl.h"
#include "service/Win32ScmApi.h"

#include "resource.h"

#include <windows.h>
#include <commctrl.h>

#include <chrono>

namespace {

// A run nobody watches (a scheduled task) must not wait for anybody.
constexpr std::chrono::seconds kUnattendedBoxTime{30};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);

    varnicle::Win32Environment environment;
    const bool commandLine = !environment.CommandLine().empty();

    // What reaches std::terminate (a thread's work, noexcept code) is said
    // in a box of its own, owned by no window: it may come from any thread,
    // after the main window is gone.
    static varnicle::MessageBoxPrompter topPrompter;
    if (commandLine) topPrompter.CloseUnansweredAfter(kUnattendedBoxTime);
    varnicle::SayFailureOnTerminate(topPrompter);

    const auto sayAtTop = [](const std::wstring& text) { varnicle::SayTopFailure(topPrompter, text); };
    return varnicle::RunGuarded(commandLine, sayAtTop, [&] {
        varnicle::Win32ScmApi scm;
        varnicle::MessageBoxPrompter boxes;
        if (commandLine) boxes.CloseUnansweredAfter(kUnattendedBoxTime);
        // Failures caught by the guards below (handlers, ticks, notices) are
        // shown from the message loop; the command-line mode says them on
        // standard error where it has one.
        varnicle::FailureBoxes failures(boxes, commandLine ? varnicle::FailureBoxes::Outlet::StandardErrorFirst
                                                           : varnicle::FailureBoxes::Outlet::Boxes);
        const varnicle::InstalledFailureReporter installed(failures);
        // The command-line mode's boxes reach a script's log too.
        varnicle::EchoingPrompter echoed(boxes);
        varnicle::Prompter* prompts = &boxes;
        if (commandLine) prompts = &echoed;
        varnicle::Prompter& prompter = *prompts;

        varnicle::NTServiceControl services(scm, prompter);
        varnicle::Form1 form(services, prompter);
        form.SetEnvironment(environment);
        form.Create();
        form.FollowStates();
        boxes.SetOwner(form.Handle());
        form.SetIcon(LoadIconW(instance, MAKEINTRESOURCEW(IDI_VARNICLE)));
        form.Show();
        const int result = form.Run();
        // Boxes still waiting when the loop ended are shown now, owned by no window.
        boxes.SetOwner(nullptr);
        failures.ShowWaiting();
        return result != 0 ? result : form.ExitCode();
    });
}
