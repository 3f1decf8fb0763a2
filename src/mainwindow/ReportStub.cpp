// Stand-in for the report window until the dialog is there: the report in a
// message box; in the command-line mode the program ends when it is closed.
#include "mainwindow/Form1.h"

namespace varnicle {

void Form1::ShowReport(const std::wstring& report, bool commandLineRun) {
    prompter_.Show({report, L"系统服务配置", PromptIcon::Information, PromptButtons::Ok});
    if (commandLineRun) PostMessageW(Handle(), WM_CLOSE, 0, 0);
}

}  // namespace varnicle
