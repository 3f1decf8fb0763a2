#include "platform/TopGuard.h"

#include "platform/AppInfo.h"
#include "platform/FailureReport.h"
#include "platform/StandardStreams.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <exception>

namespace varnicle {
namespace {

std::atomic<Prompter*> g_terminatePrompter{nullptr};
std::atomic<bool> g_terminating{false};

[[noreturn]] void SayAndExit() noexcept {
    // A second failure while this one is said (another thread, or the
    // saying itself) ends the process at once.
    if (!g_terminating.exchange(true)) {
        try {
            const CaughtFailure failure =
                DescribeFailure(L"未捕获的异常 (线程或不可抛出异常的代码)", std::current_exception());
            if (Prompter* prompter = g_terminatePrompter.load()) SayTopFailure(*prompter, FailureText(failure));
        } catch (...) {
            OutputDebugStringW(L"Varnicle: 程序内部错误 (无法描述)\r\n");
        }
    }
    // Nothing of the broken state runs on: no destructors, no exit handlers.
    TerminateProcess(GetCurrentProcess(), 1);
    std::abort();  // not reached
}

}  // namespace

void SayTopFailure(Prompter& prompter, const std::wstring& text) noexcept {
    try {
        if (WriteToStandardError(text + L"\r\n")) return;
        prompter.Show({text, kAppTitle, PromptIcon::Error, PromptButtons::Ok, 1});
    } catch (...) {
        OutputDebugStringW(text.c_str());
    }
}

int RunGuarded(bool commandLine, const std::function<void(const std::wstring&)>& say,
               const std::function<int()>& run) noexcept {
    try {
        const int code = run();
        return commandLine && AnyFailureCaught() ? 1 : code;
    } catch (...) {
        try {
            say(FailureText(DescribeFailure(L"程序的运行", std::current_exception())));
        } catch (...) {
            OutputDebugStringW(L"Varnicle: 程序内部错误 (无法说明)\r\n");
        }
        return 1;
    }
}

void SayFailureOnTerminate(Prompter& prompter) noexcept {
    g_terminatePrompter = &prompter;
    std::set_terminate(&SayAndExit);
}

}  // namespace varnicle
