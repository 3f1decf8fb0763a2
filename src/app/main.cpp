// Program entry: wires the real platform into the main window.
#include "mainwindow/Form1.h"
#include "platform/MessageBoxPrompter.h"
#include "platform/Win32Environment.h"
#include "service/NTServiceControl.h"
#include "service/Win32ScmApi.h"

#include "resource.h"

#include <windows.h>
#include <commctrl.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);

    varnicle::Win32ScmApi scm;
    varnicle::MessageBoxPrompter prompter;
    varnicle::NTServiceControl services(scm, prompter);
    varnicle::Win32Environment environment;
    varnicle::Form1 form(services, prompter);
    form.SetEnvironment(environment);
    form.Create();
    form.FollowStates();
    prompter.SetOwner(form.Handle());
    form.SetIcon(LoadIconW(instance, MAKEINTRESOURCEW(IDI_VARNICLE)));
    form.Show();
    const int result = form.Run();
    return result != 0 ? result : form.ExitCode();
}
