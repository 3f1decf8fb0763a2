// Starting, stopping, pausing, resuming and uninstalling the selected
// service from the action box or the context menu, and polling its state
// until it reaches the one the command aims at.
#include "mainwindow/Form1.h"
#include "mainwindow/StateActionTable.h"
#include "service/SvcCodes.h"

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

}  // namespace

void Form1::BindStateActionEvents() {
    Combo3.Click = [this] { Combo3_Click(); };
    Command2.Click = [this] { RequestStateChange(true, Combo3.ListIndex(), SelectedService()); };
    for (size_t i = 0; i < Cserv.size(); ++i)
        Cserv[i]->Click = [this, i] { RequestStateChange(false, static_cast<int>(i), menuService_); };
    Timer2.Tick = [this] { Timer2_Tick(); };
}

void Form1::Combo3_Click() {
    // The button names the action it will perform.
    Command2.SetText(Combo3.List(Combo3.ListIndex()));
}

std::wstring Form1::SelectedService() const {
    const int row = table_.CurrentRow();
    return row < 0 ? std::wstring() : table_.Cell(row, kNameColumn);
}

void Form1::RequestStateChange(bool fromActionBox, int index, const std::wstring& service) {
    // `service` was taken when the user chose it (the button's press, the
    // menu's opening): the table may change while a box or the menu is
    // open, the choice does not.
    if (service.empty()) {
        prompter_.Show({L"请选择应用服务", L"提示", PromptIcon::Information, PromptButtons::Ok, 1});
        return;
    }
    if (index >= kUninstall) {
        const PromptAnswer answer =
            prompter_.Show({L"你确定要卸载此服务？\r\n\r\n卸载前请备份当前服务\r\n\r\n\r\n继续?", L"卸载服务",
                            PromptIcon::Exclamation, PromptButtons::YesNo, 2});
        if (answer != PromptAnswer::Yes) return;
    }
    // The box may have changed while the question was open.
    if (fromActionBox) index = Combo3.ListIndex();
    if (index == kStop && !StopDependentsFirst(service)) return;
    ChangeSvcState(index, service);
}

bool Form1::StopDependentsFirst(const std::wstring& service) {
    const std::vector<Dependent> dependents = services_.ActiveDependents(service);
    if (dependents.empty()) return true;
    std::wstring list;
    for (const Dependent& dependent : dependents) list += L"\r\n    " + dependent.displayName;
    const PromptAnswer answer = prompter_.Show({L"以下正在运行的服务依赖于 " + service + L", 也将停止:" + list +
                                                    L"\r\n\r\n继续?",
                                                L"停止服务", PromptIcon::Question, PromptButtons::YesNo, 2});
    if (answer != PromptAnswer::Yes) return false;
    // The deepest first; each must have stopped before what it needs can stop.
    for (const Dependent& dependent : dependents) {
        if (const std::int32_t result = services_.StopSvc(dependent.name); result != 0) {
            prompter_.Show({dependent.name + L" = " + SvcStateText(SERVICE_STOPPED) + L"\r\n" + SvcErrorText(result),
                            L"错误 不能完成请求", PromptIcon::Exclamation, PromptButtons::Ok, 1});
            return false;
        }
        const ULONGLONG until = GetTickCount64() + kDependentStopMs;
        while (services_.GetSvcState(dependent.name) != SERVICE_STOPPED && GetTickCount64() < until) {
            DoEvents();
            Sleep(50);
        }
        ShowCurrentState(dependent.name, -1);
    }
    return true;
}

void Form1::ChangeSvcState(std::int32_t State, const std::wstring& SvcNamel) {
    const StateAction& action = StateActionFor(State);
    const std::int32_t result = (services_.*action.command)(SvcNamel);
    if (result != 0) {
        // A refused command leaves the table, and any poll going on, as they were.
        std::wstring text = SvcNamel + L" = " + SvcStateText(action.expectedState) + L"\r\n" + SvcErrorText(result);
        if (&action == &kStateActions[kStart] && (result == ERROR_SERVICE_DEPENDENCY_FAIL || result == ERROR_SERVICE_DISABLED))
            text += DependencyText(services_.FailedDependencies(SvcNamel));
        prompter_.Show({text, L"错误 不能完成请求", PromptIcon::Exclamation, PromptButtons::Ok, 1});
        return;
    }
    if (Timer2.Enabled() && poll_.ActionSvc != SvcNamel) {
        // The run going on ends here: its service shows where it stands now
        // rather than keep its pending text.
        ShowCurrentState(poll_.ActionSvc, poll_.ActionRow);
    }
    Timer2.SetEnabled(false);
    // The service's own row: the current one when it holds the service.
    poll_ = {SvcNamel, table_.RowOf(SvcNamel, table_.List1[kStateColumn].ListIndex()), action.expectedState, 0};
    if (LastIndex() == -1 || poll_.ExpectedState == 0) {
        // After an uninstall the row above the removed one is selected.
        GetServiceList(LastIndex() - 1);
        return;
    }
    const std::int32_t state = services_.GetSvcState(poll_.ActionSvc);
    if (state != poll_.ExpectedState && poll_.ActionRow >= 0)
        table_.SetCell(poll_.ActionRow, kStateColumn, SvcStateText(state));
    // A run of its own, with its own count of polls.
    Timer2.SetEnabled(true);
}

void Form1::Timer2_Tick() {
    const std::int32_t state = services_.GetSvcState(poll_.ActionSvc);
    if (state != poll_.ExpectedState) {
        if (++poll_.PollCount >= kMaxPolls) {
            // Given up: no box, but no pending text left on screen for good.
            Timer2.SetEnabled(false);
            poll_.PollCount = 0;
            ShowCurrentState(poll_.ActionSvc, poll_.ActionRow);
        }
        return;
    }
    poll_.PollCount = 0;
    Timer2.SetEnabled(false);
    // The service's cell shows the state, wherever a sort or a reload has
    // moved the service since, and whichever row the user is on now.
    if (const int row = table_.RowOf(poll_.ActionSvc, poll_.ActionRow); row >= 0) {
        table_.SetCell(row, kStateColumn, SvcStateText(state));
        return;
    }
    // The service is not listed (a filter, a reload): the table is read
    // again, keeping the selected row — but never under a profile run,
    // which reads the table between its yields.
    if (!run_.Active()) GetServiceList(table_.CurrentRow());
}

void Form1::ShowCurrentState(const std::wstring& service, int rowHint) {
    const int row = table_.RowOf(service, rowHint);
    if (row >= 0) table_.SetCell(row, kStateColumn, SvcStateText(services_.GetSvcState(service)));
}

}  // namespace varnicle
