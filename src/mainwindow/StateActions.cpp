// Starting, stopping, pausing, resuming and uninstalling the selected
// service from the action box or the context menu, and polling its state
// until it reaches the one the command aims at.
#include "mainwindow/Form1.h"

#include "platform/SkipOnFailure.h"
#include "service/SvcCodes.h"

namespace varnicle {
namespace {

struct Action {
    std::int32_t (NTServiceControl::*command)(const std::wstring&);
    std::int32_t expectedState;
};

constexpr Action kActions[] = {
    {&NTServiceControl::StartSvc, SERVICE_RUNNING},
    {&NTServiceControl::StopSvc, SERVICE_STOPPED},
    {&NTServiceControl::PauseSvc, SERVICE_PAUSED},
    {&NTServiceControl::ContinueSvc, SERVICE_RUNNING},
    {&NTServiceControl::DeleteSvc, 0},
};
constexpr int kUninstall = 4;
// A run gives up after this many polls that did not find the aimed state.
constexpr int kMaxPolls = 31;

// An index outside the actions (no entry of the box chosen) starts.
const Action& ActionFor(std::int32_t State) { return kActions[State >= 0 && State <= kUninstall ? State : 0]; }

}  // namespace

void Form1::BindStateActionEvents() {
    Combo3.Click = [this] { SkipOnFailure([this] { Combo3_Click(); }); };
    Command2.Click = [this] { SkipOnFailure([this] { Command2_Click(); }); };
    for (int i = 0; i < static_cast<int>(Cserv.size()); ++i)
        Cserv[i]->Click = [this, i] { SkipOnFailure([this, i] { Cserv_Click(i); }); };
    Timer2.Tick = [this] { Timer2_Tick(); };
}

void Form1::Combo3_Click() {
    // The button names the action it will perform.
    Command2.SetText(Combo3.List(Combo3.ListIndex()));
}

void Form1::Command2_Click() { RequestStateChange(true, Combo3.ListIndex()); }

void Form1::Cserv_Click(int index) { RequestStateChange(false, index); }

void Form1::RequestStateChange(bool fromActionBox, int index) {
    if (List1[1].ListIndex() == -1) {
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
    ChangeSvcState(index, List1[1].List(List1[1].ListIndex()));
}

void Form1::ChangeSvcState(std::int32_t State, const std::wstring& SvcNamel) {
    // A failing step is skipped; the next one still runs.
    SkipOnFailure([&] {
        ActionSvc = SvcNamel;
        ActionRow = List1[4].ListIndex();
    });
    std::int32_t result = 0;
    SkipOnFailure([&] {
        const Action& action = ActionFor(State);
        ExpectedState = action.expectedState;
        result = (services_.*action.command)(ActionSvc);
    });
    if (result != 0) {
        SkipOnFailure([&] {
            prompter_.Show({ActionSvc + L" = " + SvcStateText(ExpectedState) + L"\r\n" + SvcErrorText(result),
                            L"错误 不能完成请求", PromptIcon::Exclamation, PromptButtons::Ok, 1});
        });
        return;
    }
    if (LastIndex() == -1 || ExpectedState == 0) {
        // After an uninstall the row above the removed one is selected.
        SkipOnFailure([this] { GetServiceList(LastIndex() - 1); });
        return;
    }
    SkipOnFailure([this] {
        const std::int32_t state = services_.GetSvcState(ActionSvc);
        if (state != ExpectedState) List1[4].SetList(ActionRow, SvcStateText(state));
    });
    // A run still going on keeps its count and goes on with this command.
    SkipOnFailure([this] { Timer2.SetEnabled(true); });
}

void Form1::Timer2_Tick() {
    const bool ok = SkipOnFailure([this] {
        const std::int32_t state = services_.GetSvcState(ActionSvc);
        if (state != ExpectedState) {
            if (++PollCount >= kMaxPolls) {
                Timer2.SetEnabled(false);
                PollCount = 0;
            }
            return;
        }
        PollCount = 0;
        Timer2.SetEnabled(false);
        if (List1[1].ListIndex() != -1 && List1[4].ListIndex() == ActionRow) {
            List1[4].SetList(ActionRow, SvcStateText(state));
        } else {
            // The user has moved: reload, keeping the row now selected.
            GetServiceList(List1[1].ListIndex());
        }
    });
    if (!ok) {
        SkipOnFailure([this] { Timer2.SetEnabled(false); });
        PollCount = 0;
    }
}

}  // namespace varnicle
