// Program entry of both executables, from this one file: varnicle.exe, the
// window (and the command-line mode of shortcuts and existing callers), and
// its console companion varnicle.com (VARNICLE_CONSOLE_COMPANION), which a
// command prompt, PowerShell and the Task Scheduler wait for. Wires the
// real platform into the main window and holds the guard at the top of the
// program (docs/error-policy.md).
#include "mainwindow/Form1.h"
#include "platform/ConsolePrompter.h"
#include "platform/EchoingPrompter.h"
#include "platform/FailureBoxes.h"
#include "platform/FailureReport.h"
#include "platform/MessageBoxPrompter.h"
#include "platform/OwnConsole.h"
#include "platform/TopGuard.h"
#include "platform/Win32Environment.h"
#include "service/NTServiceControl.h"
#include "service/Win32ScmApi.h"

#include "resource.h"

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <chrono>

namespace {

// A run nobody watches (a scheduled task) must not wait for anybody.
constexpr std::chrono::seconds kUnattendedBoxTime{30};

enum class Entry { Window, Console };

// OLE on the window's thread for the whole run: the save dialog's shell
// extensions expect it.
class OleOnThisThread {
public:
    OleOnThisThread() noexcept : result_(OleInitialize(nullptr)) {
        if (FAILED(result_)) OutputDebugStringW(L"Varnicle: OleInitialize 失败, 保存对话框的外壳扩展可能不可用\r\n");
    }
    ~OleOnThisThread() {
        if (SUCCEEDED(result_)) OleUninitialize();
    }
    OleOnThisThread(const OleOnThisThread&) = delete;
    OleOnThisThread& operator=(const OleOnThisThread&) = delete;

private:
    HRESULT result_;
};

int RunProgram(HINSTANCE instance, Entry entry) {
    // The companion started from Explorer has a console window of its own
    // that would show nothing readable: let go of it, and the boxes and the
    // report show as varnicle.exe shows them (there is no standard stream left).
    if (entry == Entry::Console && varnicle::AloneOnAVisibleConsole() && !varnicle::LeaveConsole())
        OutputDebugStringW(L"Varnicle: FreeConsole 失败, 控制台窗口保留\r\n");
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    const OleOnThisThread ole;

    varnicle::Win32Environment environment;
    const bool commandLine = !environment.CommandLine().empty();
    // The companion's command-line mode says its boxes and its report on its
    // standard streams; without a command line it is the window, as the .exe.
    const bool console = entry == Entry::Console && commandLine;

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
        // The console companion says its boxes as lines on standard error
        // and answers them with their defaults; the command-line mode of
        // varnicle.exe shows them and says them there too, for a script's log.
        varnicle::ConsolePrompter lines(boxes);
        varnicle::EchoingPrompter echoed(boxes);
        varnicle::Prompter* chosen = &boxes;
        if (console)
            chosen = &lines;
        else if (commandLine)
            chosen = &echoed;
        varnicle::Prompter& prompter = *chosen;
        // Failures caught by the guards below (handlers, ticks, notices) are
        // shown from the message loop; the command-line mode says them on
        // standard error where it has one.
        varnicle::FailureBoxes failures(console ? static_cast<varnicle::Prompter&>(lines) : boxes,
                                        commandLine ? varnicle::FailureBoxes::Outlet::StandardErrorFirst
                                                    : varnicle::FailureBoxes::Outlet::Boxes);
        const varnicle::InstalledFailureReporter installed(failures);

        varnicle::NTServiceControl services(scm);
        varnicle::Form1 form(services, prompter);
        form.SetEnvironment(environment);
        form.SetReportsToStandardOutput(console);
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

}  // namespace

#ifdef VARNICLE_CONSOLE_COMPANION
int wmain() { return RunProgram(GetModuleHandleW(nullptr), Entry::Console); }
#else
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return RunProgram(instance, Entry::Window); }
#endif
