// Starting, stopping, pausing, resuming, restarting and uninstalling a
// service, and polling its state until it reaches the one the command aims at.
#include "mainwindow/ServiceActions.h"

#include "mainwindow/ProfileBoxes.h"
#include "mainwindow/ServiceTable.h"
#include "mainwindow/StateActionTable.h"
#include "platform/RightsTexts.h"
#include "platform/SystemErrors.h"
#include "service/SvcCodes.h"

#include <algorithm>
#include <optional>

namespace varnicle {
namespace {

// A tick of the 1 s timer this early still reads: the timer's period and
// the readings' pause of at least 1 s would otherwise skip every other tick.
constexpr ULONGLONG kTickSlackMs = 500;
// The window serves its queue this often while it pauses.
constexpr DWORD kServeEveryMs = 50;
constexpr wchar_t kErrorTitle[] = L"错误 不能完成请求";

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
        service + L" = " + SvcStateText(aimedState) + L"\r\n" + SystemErrorWithCode(code);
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

// Where a wait left a service, in words that tell the pending states from
// the settled ones (the table's texts do not).
std::wstring StateWords(std::int32_t state) {
    switch (state) {
        case SERVICE_STOPPED: return L"已停止";
        case SERVICE_START_PENDING: return L"正在启动";
        case SERVICE_STOP_PENDING: return L"正在停止";
        case SERVICE_RUNNING: return L"正在运行";
        case SERVICE_CONTINUE_PENDING: return L"正在恢复";
        case SERVICE_PAUSE_PENDING: return L"正在暂停";
        case SERVICE_PAUSED: return L"已暂停";
        default: return L"无法读取";
    }
}

// The line of a box that says where a wait left the service, and why it
// was not waited for longer when it gave up.
std::wstring WaitLine(const NTServiceControl::StateWait& wait) {
    std::wstring line = L"该服务现在的状态: " + StateWords(wait.state);
    if (wait.end == NTServiceControl::StateWait::End::Stalled && IsPendingState(wait.state))
        line += L" (在它预计的 " + std::to_wstring((wait.waitHint + 999) / 1000) + L" 秒内没有进展)";
    return line + L"。";
}

// A dependent as the boxes name it: its display name and key name.
std::wstring NameOf(const Dependent& dependent) {
    if (dependent.displayName.empty() || dependent.displayName == dependent.name) return dependent.name;
    return dependent.displayName + L" (" + dependent.name + L")";
}

std::wstring ListOf(const std::vector<Dependent>& services) {
    std::wstring list;
    for (const Dependent& service : services) list += L"\r\n    " + NameOf(service);
    return list;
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

bool ServiceActions::QueuePacer::Pause(DWORD ms) {
    const ULONGLONG until = Now() + ms;
    for (;;) {
        actions_.host_.ServeQueue();
        if (actions_.work_.CancelRequested()) return false;
        const ULONGLONG now = Now();
        if (now >= until) return true;
        Sleep(static_cast<DWORD>(std::min<ULONGLONG>(until - now, kServeEveryMs)));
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
    // A wait for services serves the queue: nothing else acts meanwhile.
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
        // The services that need it fail to start once it is gone (1075):
        // the question names those that run, which the uninstall stops first.
        const std::vector<Dependent> dependents = services_.ActiveDependents(service);
        std::wstring text = L"你确定要卸载此服务？\r\n\r\n" + NamesOf(services_, service);
        if (!dependents.empty())
            text += L"\r\n\r\n以下正在运行的服务依赖于它, 将先停止, 卸载后它们无法再启动:" + ListOf(dependents);
        const PromptAnswer answer = prompter_.Show({text + L"\r\n\r\n卸载前请备份当前服务\r\n\r\n\r\n继续?", L"卸载服务",
                                                    PromptIcon::Exclamation, PromptButtons::YesNo, 2});
        if (answer != PromptAnswer::Yes) return;
    }
    // The box may have changed while the question was open.
    if (indexNow) index = indexNow();
    if (busy()) return;
    if (index == kRestart) {
        Restart(service);
        return;
    }
    if (index == kStop && !StopDependentsFirst(service)) return;
    ChangeSvcState(index, service);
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
            prompter_.Show({RefusalText(dependent.name, SERVICE_STOPPED, result, host_.Elevated()), kErrorTitle,
                            PromptIcon::Exclamation, PromptButtons::Ok, 1});
            return false;
        }
        const NTServiceControl::StateWait wait = services_.WaitForState(dependent.name, SERVICE_STOPPED, *pacer_);
        if (wait.end == NTServiceControl::StateWait::End::Ended) return false;
        ShowState(dependent.name, -1, wait.state);
    }
    return true;
}

void ServiceActions::Restart(const std::wstring& service) {
    using End = NTServiceControl::StateWait::End;
    const std::vector<Dependent> dependents = services_.ActiveDependents(service);
    if (!dependents.empty()) {
        const PromptAnswer answer =
            prompter_.Show({L"以下正在运行的服务依赖于 " + service + L", 将先停止, 在 " + service +
                                L" 重新启动后再次启动:" + ListOf(dependents) + L"\r\n\r\n继续?",
                            L"重新启动服务", PromptIcon::Question, PromptButtons::YesNo, 2});
        if (answer != PromptAnswer::Yes) return;
    }
    std::wstring box;        // what did not go as asked, said once at the end
    std::wstring failures;   // the dependents that did not start again
    {
        const WindowWork::Scope waiting(work_, WindowWork::Kind::ServiceWait, host_.Window());
        std::vector<Dependent> stopped;  // by this restart, in the order they stopped
        // Each way out that leaves services stopped starts again those it stopped.
        const auto startAgain = [&] { return StartAgain(stopped, failures); };
        // The deepest first, each waited for: what it needs stops after it.
        for (const Dependent& dependent : dependents) {
            const std::int32_t result = services_.StopSvc(dependent.name);
            if (result == ERROR_SERVICE_NOT_ACTIVE) continue;  // stopped meanwhile: not this restart's to start
            if (result != 0) {
                const NTServiceControl::SvcStatus now = result == ERROR_INVALID_SERVICE_CONTROL
                                                            ? services_.GetSvcStatus(dependent.name)
                                                            : NTServiceControl::SvcStatus{};
                box = RefusalText(dependent.name, SERVICE_STOPPED, result, host_.Elevated(), now) + L"\r\n" + service +
                      L" 没有重新启动。";
                break;
            }
            const NTServiceControl::StateWait wait = services_.WaitForState(dependent.name, SERVICE_STOPPED, *pacer_);
            if (wait.end == End::Ended) return;
            ShowState(dependent.name, -1, wait.state);
            if (wait.state != SERVICE_STOPPED) {
                box = NameOf(dependent) + L" 没有停止, " + service + L" 没有重新启动。\r\n" + WaitLine(wait);
                break;
            }
            stopped.push_back(dependent);
        }
        if (!box.empty()) {
            if (!startAgain()) return;
        } else if (const std::int32_t result = services_.StopSvc(service);
                   result != 0 && result != ERROR_SERVICE_NOT_ACTIVE) {
            const NTServiceControl::SvcStatus now = result == ERROR_INVALID_SERVICE_CONTROL
                                                        ? services_.GetSvcStatus(service)
                                                        : NTServiceControl::SvcStatus{};
            box = RefusalText(service, SERVICE_STOPPED, result, host_.Elevated(), now);
            if (!startAgain()) return;
        } else {
            if (result == 0) {
                const NTServiceControl::StateWait wait = services_.WaitForState(service, SERVICE_STOPPED, *pacer_);
                if (wait.end == End::Ended) return;
                ShowState(service, -1, wait.state);
                if (wait.state != SERVICE_STOPPED) {
                    box = service + L" 没有停止, 也没有重新启动。\r\n" + WaitLine(wait);
                    if (!startAgain()) return;
                }
            }
            if (box.empty() && stopped.empty()) {
                // Nothing else to start: its start is polled as any start is.
                ChangeSvcState(kRestart, service);
                return;
            }
            if (box.empty()) {
                if (const std::int32_t start = services_.StartSvc(service); start != 0) {
                    box = RefusalText(service, SERVICE_RUNNING, start, host_.Elevated());
                    failures = ListOf(stopped);
                } else {
                    const NTServiceControl::StateWait wait = services_.WaitForState(service, SERVICE_RUNNING, *pacer_);
                    if (wait.end == End::Ended) return;
                    ShowState(service, -1, wait.state);
                    if (wait.state != SERVICE_RUNNING) {
                        box = service + L" 已停止, 但没有再次运行。\r\n" + WaitLine(wait);
                        failures = ListOf(stopped);
                    } else if (!startAgain()) {
                        return;
                    }
                }
            }
        }
    }
    if (box.empty() && failures.empty()) return;
    if (box.empty()) box = service + L" 已重新启动。";
    if (!failures.empty()) box += L"\r\n\r\n以下依赖服务没有再次启动:" + failures;
    prompter_.Show({box, kErrorTitle, PromptIcon::Exclamation, PromptButtons::Ok, 1});
}

bool ServiceActions::StartAgain(const std::vector<Dependent>& stopped, std::wstring& failures) {
    // What it needs first: the reverse of the order they stopped in.
    for (auto it = stopped.rbegin(); it != stopped.rend(); ++it) {
        const std::int32_t result = services_.StartSvc(it->name);
        if (result != 0 && result != ERROR_SERVICE_ALREADY_RUNNING) {
            failures += L"\r\n    " + NameOf(*it) + L": " + SystemErrorWithCode(result);
            ShowCurrentState(it->name, -1);
            continue;
        }
        const NTServiceControl::StateWait wait = services_.WaitForState(it->name, SERVICE_RUNNING, *pacer_);
        if (wait.end == NTServiceControl::StateWait::End::Ended) return false;
        ShowState(it->name, -1, wait.state);
        if (wait.state != SERVICE_RUNNING) failures += L"\r\n    " + NameOf(*it) + L": " + StateWords(wait.state);
    }
    return true;
}

void ServiceActions::Uninstall(const std::wstring& service) {
    NTServiceControl::UninstallOutcome outcome;
    {
        const WindowWork::Scope waiting(work_, WindowWork::Kind::ServiceWait, host_.Window());
        // The services that need it stop first, the deepest first, so that
        // it can stop and go at once. One that does not stop keeps it
        // running, which the outcome then says.
        for (const Dependent& dependent : services_.ActiveDependents(service)) {
            if (services_.StopSvc(dependent.name) != 0) continue;
            const NTServiceControl::StateWait wait = services_.WaitForState(dependent.name, SERVICE_STOPPED, *pacer_);
            if (wait.end == NTServiceControl::StateWait::End::Ended) break;
            ShowState(dependent.name, -1, wait.state);
        }
        // A close asked for meanwhile ends the waits; the delete the user
        // agreed to is still sent.
        outcome = services_.Uninstall(service, work_.CancelRequested() ? nullptr : pacer_);
    }
    if (outcome.code != 0) {
        prompter_.Show({RefusalText(service, 0, outcome.code, host_.Elevated()), kErrorTitle, PromptIcon::Exclamation,
                        PromptButtons::Ok, 1});
        return;
    }
    EndOtherRun(service);
    poller_.SetEnabled(false);
    poll_ = StatePoll{};
    poll_.ActionSvc = service;
    poll_.ActionRow = -1;
    // The reload marks the row above the removed one (below it, for the
    // first row), or the service again while it is still listed.
    host_.Reload(host_.Table().LastIndex());
    // Still listed: the manager keeps it, running or held open by another
    // program (this window let go of its own handles for the reload).
    if (!outcome.marked && host_.Table().RowOf(service) < 0) return;
    ShowState(service, -1, outcome.state, kMarkedForDeleteText);
    std::wstring text = service + L"\r\n已标记为删除, 在服务停止并重新启动计算机后移除";
    if (outcome.stopCode != 0) {
        text += L"\r\n\r\n它没有停止: " + SystemErrorWithCode(outcome.stopCode);
        if (outcome.stopCode == ERROR_ACCESS_DENIED) text += std::wstring(L"\r\n") + AccessDeniedLine(host_.Elevated());
        if (const std::vector<Dependent> running = services_.ActiveDependents(service); !running.empty())
            text += L"\r\n以下依赖它的服务仍在运行:" + ListOf(running);
    } else {
        text += L"\r\n\r\n" + WaitLine({NTServiceControl::StateWait::End::Settled, outcome.state, 0});
        if (outcome.state == SERVICE_STOPPED) text += L"\r\n另一个程序仍打开着它, 关闭后即被移除。";
    }
    prompter_.Show({text, L"卸载服务", PromptIcon::Exclamation, PromptButtons::Ok, 1});
}

void ServiceActions::ChangeSvcState(std::int32_t State, const std::wstring& SvcName) {
    const StateAction& action = StateActionFor(State);
    if (&action == &kStateActions[kUninstall]) {
        Uninstall(SvcName);
        return;
    }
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
        prompter_.Show({text, kErrorTitle, PromptIcon::Exclamation, PromptButtons::Ok, 1});
        return;
    }
    EndOtherRun(SvcName);
    poller_.SetEnabled(false);
    // The service's own row: the current one when it holds the service.
    poll_ = StatePoll{};
    poll_.ActionSvc = SvcName;
    poll_.ActionRow = host_.Table().RowOf(SvcName, host_.Table().List1[kStateColumn].ListIndex());
    poll_.ExpectedState = action.expectedState;
    if (host_.Table().LastIndex() == -1) {
        // No row to follow it in: the reload shows it.
        host_.Reload(-1);
        return;
    }
    const NTServiceControl::SvcStatus status = services_.GetSvcStatus(poll_.ActionSvc);
    if (status.state != poll_.ExpectedState && poll_.ActionRow >= 0) host_.Table().SetState(poll_.ActionRow, status.state);
    // A run of its own: its readings follow the service's check point and wait hint.
    const ULONGLONG now = pacer_->Now();
    poll_.FirstState = status.state;
    poll_.Progress.emplace(PendingStatus{status.state, status.checkPoint, status.waitHint}, now);
    poll_.NextReading = now + poll_.Progress->PauseMs();
    poller_.SetEnabled(true);
}

void ServiceActions::EndOtherRun(const std::wstring& service) {
    // The run going on ends here: its service shows where it stands now
    // rather than keep its pending text.
    if (poller_.Enabled() && poll_.ActionSvc != service) ShowCurrentState(poll_.ActionSvc, poll_.ActionRow);
}

void ServiceActions::Tick() {
    const ULONGLONG now = pacer_->Now();
    if (!poll_.Progress || now + kTickSlackMs < poll_.NextReading) return;
    const NTServiceControl::SvcStatus status = services_.GetSvcStatus(poll_.ActionSvc);
    if (status.state != poll_.ExpectedState) {
        ++poll_.PollCount;
        // Once it has left the state it was in, a state that is not on the
        // way to another is where it ends (a start that failed); a service
        // that breaks the promise of its check point is given up on. No box
        // either way, but no pending text left on screen for good.
        const bool settled = status.state != poll_.FirstState && !IsPendingState(status.state);
        if (settled || !poll_.Progress->Advancing({status.state, status.checkPoint, status.waitHint}, now)) {
            poller_.SetEnabled(false);
            poll_.PollCount = 0;
            ShowState(poll_.ActionSvc, poll_.ActionRow, status.state);
            return;
        }
        poll_.NextReading = now + poll_.Progress->PauseMs();
        return;
    }
    poll_.PollCount = 0;
    poller_.SetEnabled(false);
    // The service's cell shows the state, wherever a sort or a reload has
    // moved the service since, and whichever row the user is on now.
    if (const int row = host_.Table().RowOf(poll_.ActionSvc, poll_.ActionRow); row >= 0) {
        host_.Table().SetState(row, status.state);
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

void ServiceActions::ShowState(const std::wstring& service, int rowHint, std::int32_t state, const std::wstring& text) {
    const int row = host_.Table().RowOf(service, rowHint);
    if (row >= 0) host_.Table().SetState(row, state, text);
}

}  // namespace varnicle
