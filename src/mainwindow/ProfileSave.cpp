// Saving the table's rows to a profile: the save button and SaveProfile.
#include "mainwindow/Form1.h"
#include "mainwindow/ProfileBoxes.h"
#include "profiles/ProfileBuilder.h"
#include "profiles/ProfileFolder.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProgressSteps.h"
#include "profiles/WholeFile.h"

#include <vector>

namespace varnicle {

void Form1::SaveButton_Click() {
    Combo4.SetText(SaveNameFor(Combo4.Text()));
    SaveProfile(ProfileFolder() + Combo4.Text());  // reports its own failures
    if (run_.CloseRequested()) return;  // the window is closing
    Command3[kSave].SetFocus();
    RefreshProfileList();
}

void Form1::ReportWriteFailure(std::int32_t code) {
    prompter_.Show({ErrorDescription(code) + L"\r\nNumber=" + std::to_wstring(FileErrorNumber(code)), kWriteErrorTitle,
                    PromptIcon::Exclamation, PromptButtons::Ok});
}

void Form1::ReportReplaceFailure(std::int32_t code) {
    // A file that may not be replaced (read-only, held by another program)
    // has a box of its own; any other failure is a write failure.
    if (FileErrorNumber(code) == 75) {
        prompter_.Show({kDeleteErrorText + std::to_wstring(FileErrorNumber(code)), kDeleteErrorTitle,
                        PromptIcon::Exclamation, PromptButtons::Ok});
        return;
    }
    ReportWriteFailure(code);
}

SaveOutcome Form1::SaveProfile(const std::wstring& path) {
    if (run_.Active()) return SaveOutcome::Failed;  // one run at a time
    // A table the enumeration could not finish (it said why) is not all the
    // services: saving it would replace a profile with part of one.
    if (!table_.Complete()) return SaveOutcome::Failed;
    // Any spelling of an existing file is asked about, not only its own name.
    if (FileExistsAt(path)) {
        const Prompt question{L"文件 '" + FileNameOf(path) + L"' 已经存在\r\n你确定要覆盖当前文件?", kNoticeTitle,
                              PromptIcon::Question, PromptButtons::YesNo, 2};
        if (prompter_.Show(question) != PromptAnswer::Yes) return SaveOutcome::Declined;
    }

    // The rows as they stand now: a reload while the loop yields (a state
    // poll ending) must not change what is saved.
    const int rows = table_.RowCount();
    std::vector<SvcRow> table;
    table.reserve(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row) table.push_back(table_.Row(row));
    const std::wstring kindFilter = Combo1.Text();
    const std::wstring stateFilter = Combo2.Text();

    const ProfileRun::Scope run(run_, Handle());
    ProgressScope progress(*this, ProgressScope::kDisableTable);

    // The whole profile is built first and replaces the old one in one step:
    // a cancel, a failure or a crash on the way leaves the old one as it was.
    const int step = BarStep(rows, Shape1[0].Width());
    Shape1[1].SetWidth(step);
    ProfileBuilder profile(StartUpEnvironment().Now(), rows, kindFilter, stateFilter);
    for (int row = 0; row < rows; ++row) {
        StepProgressBar(row, step);
        Label5[0].SetText(L"保存当前服务设置 " + std::to_wstring(row + 1) + L" / " + std::to_wstring(rows));
        // A row costs microseconds and a yield a trip to the system: the
        // queue (Cancel, closing) is served whenever the panel shows a new
        // row, at least every ~30 ms, and at the last row.
        if (progress.Show(row + 1 == rows)) DoEvents();
        const SvcRow& cells = table[static_cast<size_t>(row)];
        Label5[1].SetText(cells[kNameColumn]);
        profile.AddRow(cells[kNameColumn], cells[kDescriptionColumn], cells[kStartColumn]);
        if (run_.CancelRequested()) return SaveOutcome::Cancelled;
    }
    if (const std::int32_t rc = WriteWholeFile(path, profile.Bytes()); rc != 0) {
        progress.ShowEveryChange();
        ReportReplaceFailure(rc);  // over the panel, which still says what failed
        return SaveOutcome::Failed;
    }
    return SaveOutcome::Written;
}

}  // namespace varnicle
