// Starting, stopping, pausing, resuming and uninstalling a service, and
// polling its state until it reaches the one the command aims at.
#include "mainwindow/ServiceActions.h"

#include "mainwindow/ProfileBoxes.h"
#include "mainwindow/ServiceTable.h"
#include "mainwindow/StateActionTable.h"
#include "platform/RightsTexts.h"
#include "service/SvcCodes.h"

#include <optional>

namespace varnicle {
namespace {

// A run gives up after this many polls that did not find the aimed state.
constexpr int kMaxPolls = 31;
// How long a dependent may take to stop before the service's own stop is sent anyway.
constexpr ULONGLONG kDependentStopMs = 31'000;

// What keeps a refused start from happening: each service it depends on
// that is missing or disabled, a line each.
std::wstring DependencyText(const std::vector<DependencyIssue>& issues) {
    std::wstring text;
    for (const DependencyIssue& issue : issues)
        text += L"\r\n依赖服务 " + issue.name +
                (issue.code == ERROR_SERVICE_DOES_NOT_EXIST ? L" 不存在" : L" 已被禁用");
    return text;
}

// The box of a refused command: the service, the state it aimed at, the
// system's own words without the line end they come with and the number;
// then what the code tells a user to look at.
// A control refused (1052) by a service that accepts it in no state says so;
// one that accepts it, but not now, says that. `now` is read after the refusal.
std::wstring NotAcceptedLine(std::int32_t aimedState, const NTServiceControl::SvcStatus& now) {
    const bool running = now.state == SERVICE_RUNNING || now.state == SERVICE_PAUSED;
    const std::int32_t needs = aimedState == SERVICE_STOPPED ? SERVICE_ACCEPT_STOP : SERVICE_ACCEPT_PAUSE_CONTINUE;
    if (running && (now.controlsAccepted & needs) == 0)
        return needs == SERVICE_ACCEPT_STOP ? L"\r\n该服务不接受停止命令。" : L"\r\n该服务不接受暂停和恢复命令。";
    return L"\r\n该服务当前的状态不接受此命令。";
}

std::wstring RefusalText(const std::wstring& service, std::int32_t aimedState, std::int32_t code, bool elevated,
                         const NTServiceControl::SvcStatus& now = {}) {
    std::wstring text =
        service + L" = " + SvcStateText(aimedState) + L"\r\n" + SvcErrorLine(code) + L" = " + std::to_wstring(code);
    if (code == ERROR_INVALID_SERVICE_CONTROL) text += NotAcceptedLine(aimedState, now);
    if (code == ERROR_ACCESS_DENIED) text += std::wstring(L"\r\n") + AccessDeniedLine(elevated);
    return text;
}

// The program of a configured command line: the quoted part when it is
// quoted, else all of it (the manager itself tries it at each blank).
std::wstring ProgramOf(const std::wstring& commandLine) {
    if (commandLine.size() > 1 && commandLine.front() == L'"') {
        const size_t end = commandLine.find(L'"', 1);
        return commandLine.substr(1, end == std::wstring::npos ? std::wstring::npos : end - 1);
    }
    return commandLine;
}

// A start refused because its program is not there: where the
// configuration says it is (when it can be read), and what to do.
std::wstring MissingProgramText(NTServiceControl& services, const std::wstring& service) {
    const SvcConfig config = services.GetSvcConfig(service);
    std::wstring text = L"\r\n程序文件不存在";
    if (config.ResultCode == 0 && !config.BinaryPath.empty()) text += L": " + ProgramOf(config.BinaryPath);
    return text + L"\r\n请检查服务的程序路径, 或重新安装该服务。";
}

// How the uninstall question names the service: its display name and key
// name, or the key name alone when the display name cannot be read or says
// nothing more.
std::wstring NamesOf(NTServiceControl& services, const std::wstring& service) {
    const SvcConfig config = services.GetSvcConfig(service);
    if (config.ResultCode != 0 || config.DisplayName.empty() || config.DisplayName == service) return service;
    return config.DisplayName + L" (" + service + L")";
}

}  // namespace

bool ActionFits(int index, const NTServiceControl::SvcStatus& now) {
    const std::int32_t state = now.state;
    if (state == 0) return true;  // unknown: the manager decides
    const bool stops = (now.controlsAccepted & SERVICE_ACCEPT_STOP) != 0;
    const bool pauses = (now.controlsAccepted & SERVICE_ACCEPT_PAUSE_CONTINUE) != 0;
    switch (index) {
        case kStart: return state == SERVICE_STOPPED;
        case kStop:
            // A pending service accepts nothing yet: its stop is the manager's to refuse.
            if (state == SERVICE_STOPPED || state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING) return false;
            return stops || (state != SERVICE_RUNNING && state != SERVICE_PAUSED);
        case kPause: return state == SERVICE_RUNNING && pauses;
        case kResume: return state == SERVICE_PAUSED && pauses;
        case kRestart: return (state == SERVICE_RUNNING || state == SERVICE_PAUSED) && stops;
        default: return true;
    }
}

ServiceActions::ServiceActions(NTServiceControl& services, Prompter& prompter, ServiceActionHost& host,
                               WindowWork& work, ui::Timer& poller)
    : services_(services), prompter_(prompter), host_(host), work_(work), poller_(poller) {
    poller_.Tick = [this] { Tick(); };
}

void ServiceActions::Request(int index, const std::wstring& service, const std::function<int()>& indexNow) {
    // `service` was taken when the user chose it (the button's press, the
    // menu's opening): the table may change while a box or the menu is
    // open, the choice does not.
    // A wait for dependents serves the queue: nothing else acts meanwhile.
    const auto busy = [this] {
        if (work_.CanBegin()) return false;
        prompter_.Show({kBusyWaitingText, kNoticeTitle, PromptIcon::Information, PromptButtons::Ok});
        return true;
    };
    if (busy()) return;
    if (service.empty()) {
        prompter_.Show({L"请选择应用服务", L"提示", PromptIcon::Information, PromptButtons::Ok, 1});
        return;
    }
    if (index == kUninstall) {
        const PromptAnswer answer =
            prompter_.Show({L"你确定要卸载此服务？\r\n\r\n" + NamesOf(services_, service) +
                                L"\r\n\r\n卸载前请备份当前服务\r\n\r\n\r\n继续?",
                            L"卸载服务", PromptIcon::Exclamation, PromptButtons::YesNo, 2});
        if (answer != PromptAnswer::Yes) return;
    }
    // The box may have changed while the question was open.
    if (indexNow) index = indexNow();
    if (busy()) return;
    if ((index == kStop || index == kRestart) && !StopDependentsFirst(service)) return;
    if (index == kRestart && !StopForRestart(service)) return;
    ChangeSvcState(index, service);
}

bool ServiceActions::StopForRestart(const std::wstring& service) {
    const WindowWork::Scope waiting(work_, WindowWork::Kind::ServiceWait, host_.Window());
    if (const std::int32_t result = services_.StopSvc(service); result != 0 && result != ERROR_SERVICE_NOT_ACTIVE) {
        const NTServiceControl::SvcStatus now =
            result == ERROR_INVALID_SERVICE_CONTROL ? services_.GetSvcStatus(service) : NTServiceControl::SvcStatus{};
        prompter_.Show({RefusalText(service, SERVICE_STOPPED, result, host_.Elevated(), now), L"错误 不能完成请求",
                        PromptIcon::Exclamation, PromptButtons::Ok, 1});
        return false;
    }
    const std::optional<std::int32_t> state = WaitUntilStopped(service);
    if (!state) return false;
    ShowState(service, -1, *state);
    if (*state == SERVICE_STOPPED) return true;
    prompter_.Show({service + L" = " + SvcStateText(SERVICE_STOPPED) + L"\r\n该服务没有在 " +
                        std::to_wstring(kDependentStopMs / 1000) + L" 秒内停止, 没有重新启动。",
                    L"错误 不能完成请求", PromptIcon::Exclamation, PromptButtons::Ok, 1});
    return false;
}

std::optional<std::int32_t> ServiceActions::WaitUntilStopped(const std::wstring& service) {
    const ULONGLONG until = GetTickCount64() + kDependentStopMs;
    for (;;) {
        const std::int32_t state = services_.GetSvcState(service);
        if (state == SERVICE_STOPPED || GetTickCount64() >= until)
            return work_.CancelRequested() ? std::nullopt : std::optional<std::int32_t>(state);
        host_.ServeQueue();
        if (work_.CancelRequested()) return std::nullopt;
        Sleep(50);
    }
}

bool ServiceActions::StopDependentsFirst(const std::wstring& service) {
    const std::vector<Dependent> dependents = services_.ActiveDependents(service);
    if (dependents.empty()) return true;
    std::wstring list;
    for (const Dependent& dependent : dependents) list += L"\r\n    " + dependent.displayName;
    const PromptAnswer answer = prompter_.Show({L"以下正在运行的服务依赖于 " + service + L", 也将停止:" + list +
                                                    L"\r\n\r\n继续?",
                                                L"停止服务", PromptIcon::Question, PromptButtons::YesNo, 2});
    if (answer != PromptAnswer::Yes) return false;
    // The waits below serve the queue; the window is busy until the service's
    // own stop is sent, and a close asked for meanwhile sends nothing more.
    const WindowWork::Scope waiting(work_, WindowWork::Kind::ServiceWait, host_.Window());
    // The deepest first; each must have stopped before what it needs can stop.
    for (const Dependent& dependent : dependents) {
        if (const std::int32_t result = services_.StopSvc(dependent.name); result != 0) {
            prompter_.Show({RefusalText(dependent.name, SERVICE_STOPPED, result, host_.Elevated()), L"错误 不能完成请求",
                            PromptIcon::Exclamation, PromptButtons::Ok, 1});
            return false;
        }
        const std::optional<std::int32_t> state = WaitUntilStopped(dependent.name);
        if (!state) return false;
        ShowState(dependent.name, -1, *state);
    }
    return true;
}

void ServiceActions::ChangeSvcState(std::int32_t State, const std::wstring& SvcName) {
    const StateAction& action = StateActionFor(State);
    const std::int32_t result = (services_.*action.command)(SvcName);
    if (result != 0) {
        // A refused command leaves the table, and any poll going on, as they were.
        const NTServiceControl::SvcStatus now =
            result == ERROR_INVALID_SERVICE_CONTROL ? services_.GetSvcStatus(SvcName) : NTServiceControl::SvcStatus{};
        std::wstring text = RefusalText(SvcName, action.expectedState, result, host_.Elevated(), now);
        const bool start = &action == &kStateActions[kStart];
        if (start && (result == ERROR_SERVICE_DEPENDENCY_FAIL || result == ERROR_SERVICE_DISABLED))
            text += DependencyText(services_.FailedDependencies(SvcName));
        if (start && (result == ERROR_FILE_NOT_FOUND || result == ERROR_PATH_NOT_FOUND))
            text += MissingProgramText(services_, SvcName);
        prompter_.Show({text, L"错误 不能完成请求", PromptIcon::Exclamation, PromptButtons::Ok, 1});
        return;
    }
    if (poller_.Enabled() && poll_.ActionSvc != SvcName) {
        // The run going on ends here: its service shows where it stands now
        // rather than keep its pending text.
        ShowCurrentState(poll_.ActionSvc, poll_.ActionRow);
    }
    poller_.SetEnabled(false);
    // The service's own row: the current one when it holds the service.
    poll_ = {SvcName, host_.Table().RowOf(SvcName, host_.Table().List1[kStateColumn].ListIndex()), action.expectedState, 0};
    if (const std::int32_t selected = host_.Table().LastIndex(); selected == -1 || poll_.ExpectedState == 0) {
        // The reload marks the service again, or after an uninstall the
        // row above the removed one (below it, for the first row).
        host_.Reload(selected);
        return;
    }
    const std::int32_t state = services_.GetSvcState(poll_.ActionSvc);
    if (state != poll_.ExpectedState && poll_.ActionRow >= 0)
        host_.Table().SetState(poll_.ActionRow, state);
    // A run of its own, with its own count of polls.
    poller_.SetEnabled(true);
}

void ServiceActions::Tick() {
    const std::int32_t state = services_.GetSvcState(poll_.ActionSvc);
    if (state != poll_.ExpectedState) {
        if (++poll_.PollCount >= kMaxPolls) {
            // Given up: no box, but no pending text left on screen for good.
            poller_.SetEnabled(false);
            poll_.PollCount = 0;
            ShowCurrentState(poll_.ActionSvc, poll_.ActionRow);
        }
        return;
    }
    poll_.PollCount = 0;
    poller_.SetEnabled(false);
    // The service's cell shows the state, wherever a sort or a reload has
    // moved the service since, and whichever row the user is on now.
    if (const int row = host_.Table().RowOf(poll_.ActionSvc, poll_.ActionRow); row >= 0) {
        host_.Table().SetState(row, state);
        return;
    }
    // The service is not listed (a filter, a reload): the table is read
    // again, keeping the selected row — but never under a profile run,
    // which reads the table between its yields.
    if (work_.Current() != WindowWork::Kind::ProfileRun) host_.Reload(host_.Table().CurrentRow());
}

void ServiceActions::ShowCurrentState(const std::wstring& service, int rowHint) {
    ShowState(service, rowHint, services_.GetSvcState(service));
}

void ServiceActions::ShowState(const std::wstring& service, int rowHint, std::int32_t state) {
    const int row = host_.Table().RowOf(service, rowHint);
    if (row >= 0) host_.Table().SetState(row, state);
}

}  // namespace varnicle
