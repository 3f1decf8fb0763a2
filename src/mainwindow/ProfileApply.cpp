// Applying a profile to every service: the open button and ApplyProfile.
#include "mainwindow/Form1.h"
#include "mainwindow/ProfileBoxes.h"
#include "profiles/ApplyReport.h"
#include "profiles/IniFile.h"
#include "profiles/ProfileFormat.h"
#include "profiles/ProgressSteps.h"

namespace varnicle {

void Form1::OpenButton_Click() {
    const std::wstring name = Combo4.Text();
    if (RefreshProfileList()) ApplyProfile(ProfileFolder() + name);
}

bool Form1::ApplyProfile(const std::wstring& path, RunMode mode) {
    const ProfileRun::Scope run(run_, Handle());
    table_.Frame1.SetVisible(false);
    // Both filters go to their first entry and the table is reloaded once,
    // with every service.
    Combo1.SelectQuietly(0);
    Combo2.SetListIndex(0);
    Frame2.SetEnabled(false);
    ShowProgressPanel();

    const int rows = table_.RowCount();
    const int step = BarStep(rows, Shape1[0].Width());
    Shape1[1].SetWidth(step);
    ApplyReport report;
    for (int row = 0; row < rows; ++row) {
        StepProgressBar(row, step);
        Label5[0].SetText(L"打开服务文件 " + std::to_wstring(row + 1) + L" / " + std::to_wstring(table_.RowCount()));
        DoEvents();
        if (row >= table_.RowCount()) break;
        const std::wstring name = table_.Cell(row, kNameColumn);
        const std::wstring description = table_.Cell(row, kDescriptionColumn);
        const std::wstring startType = table_.Cell(row, kStartColumn);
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
        if (run_.CancelRequested()) {
            report.AddCanceled();
            break;
        }
    }
    const std::wstring count = ReadProfileValue(path, kProfileHeaderSection, kCountKey, kHeaderDefault);

    const bool closing = run_.CloseRequested();
    if (!closing) ShowReport(report.Text(count), mode);
    if (mode == RunMode::Window || closing) {
        HideProgressPanel();
        if (!closing) GetServiceList(-1);
        table_.Frame1.SetVisible(true);
        Frame2.SetEnabled(true);
    }
    return report.Errors() == 0;
}

}  // namespace varnicle
