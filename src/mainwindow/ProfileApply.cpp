// Applying a profile to every service: the open button and ApplyProfile.
#include "mainwindow/Form1.h"
#include "mainwindow/ProfileBoxes.h"
#include "mainwindow/ProfileRunGuard.h"
#include "profiles/ApplyReport.h"
#include "profiles/CommandLine.h"
#include "profiles/IniFile.h"
#include "profiles/ProfileFormat.h"
#include "profiles/ProgressSteps.h"

#include <utility>

namespace varnicle {
namespace {

// Holds back a combo box's Click for one scope.
class MutedClick {
public:
    explicit MutedClick(ui::ComboBox& box) : box_(box), click_(std::move(box.Click)) { box_.Click = nullptr; }
    ~MutedClick() { box_.Click = std::move(click_); }
    MutedClick(const MutedClick&) = delete;
    MutedClick& operator=(const MutedClick&) = delete;

private:
    ui::ComboBox& box_;
    std::function<void()> click_;
};

}  // namespace

void Form1::OpenButton_Click() {
    const std::wstring name = Combo4.Text();
    if (RefreshProfileList()) ApplyProfile(ProfileFolder() + name);
}

bool Form1::ApplyProfile(const std::wstring& path) {
    ProfileRunGuard guard(*this);
    Frame1.SetVisible(false);
    {
        // Both filters go to their first entry; the second choice reloads
        // the table with every service, so the first need not.
        const MutedClick muted(Combo1);
        Combo1.SetListIndex(0);
    }
    Combo2.SetListIndex(0);
    Frame2.SetEnabled(false);
    ShowProgressPanel();

    const int rows = List1[1].ListCount();
    const int step = BarStep(rows, Shape1[0].Width());
    Shape1[1].SetWidth(step);
    ApplyReport report;
    for (int row = 0; row < rows; ++row) {
        StepProgressBar(row, step);
        Label5[0].SetText(L"打开服务文件 " + std::to_wstring(row + 1) + L" / " +
                          std::to_wstring(List1[1].ListCount()));
        DoEvents();
        if (row >= List1[1].ListCount()) break;
        const std::wstring name = List1[1].List(row);
        const std::wstring description = List1[2].List(row);
        const std::wstring startType = List1[5].List(row);
        Label5[1].SetText(name);
        if (!DescribedBy(ReadProfileValue(path, name, kDescriptionKey, kServiceDefault), description)) {
            report.AddMissing(description);
        } else {
            const std::wstring stored = ReadProfileValue(path, name, kStartTypeKey, kServiceDefault);
            const StartTypeDecision decision = DecideStartType(stored, startType);
            switch (decision.action) {
            case ApplyAction::Match:
                report.AddMatched(name, startType);
                break;
            case ApplyAction::NotRecognised:
                report.AddNotRecognised(name, stored);
                break;
            case ApplyAction::Change:
                if (const std::int32_t rc = services_.SetSvcConfig(name, -1, decision.startType, -1); rc == 0) {
                    report.AddChanged(name, startType, stored);
                } else {
                    report.AddFailed(name, ErrorDescription(rc));
                    Shape1[1].SetBackColor(RGB(255, 0, 0));
                }
                break;
            }
        }
        if (CancelPressed) {
            report.AddCanceled();
            break;
        }
    }
    const std::wstring count = ReadProfileValue(path, kProfileHeaderSection, kCountKey, kHeaderDefault);

    const bool commandLineRun = CommandLineMentionsLoad(StartUpEnvironment().CommandLine());
    if (!guard.CloseRequested()) ShowReport(report.Text(count), commandLineRun);
    if (!commandLineRun || guard.CloseRequested()) {
        HideProgressPanel();
        if (!guard.CloseRequested()) GetServiceList(-1);
        Frame1.SetVisible(true);
        Frame2.SetEnabled(true);
    }
    return report.Errors() == 0;
}

}  // namespace varnicle
