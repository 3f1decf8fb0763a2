// Saving the table's rows to a profile: the save button and SaveProfile.
#include "mainwindow/Form1.h"
#include "mainwindow/ProfileBoxes.h"
#include "profiles/ProfileBuilder.h"
#include "profiles/ProfileFolder.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProgressSteps.h"
#include "profiles/WholeFile.h"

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
    // Any spelling of an existing file is asked about, not only its own name.
    if (FileExistsAt(path)) {
        const Prompt question{L"文件 '" + FileNameOf(path) + L"' 已经存在\r\n你确定要覆盖当前文件?", kNoticeTitle,
                              PromptIcon::Question, PromptButtons::YesNo, 2};
        if (prompter_.Show(question) != PromptAnswer::Yes) return SaveOutcome::Declined;
    }

    const ProfileRun::Scope run(run_, Handle());
    table_.Frame1.SetEnabled(false);
    Frame2.SetEnabled(false);
    ShowProgressPanel();
    auto restore = [this] {
        table_.Frame1.SetEnabled(true);
        Frame2.SetEnabled(true);
        HideProgressPanel();
    };

    // The whole profile is built first and replaces the old one in one step:
    // a cancel, a failure or a crash on the way leaves the old one as it was.
    const int rows = table_.RowCount();
    const int step = BarStep(rows, Shape1[0].Width());
    Shape1[1].SetWidth(step);
    ProfileBuilder profile(StartUpEnvironment().Now(), rows, Combo1.Text(), Combo2.Text());
    for (int row = 0; row < rows; ++row) {
        StepProgressBar(row, step);
        Label5[0].SetText(L"保存当前服务设置 " + std::to_wstring(row + 1) + L" / " + std::to_wstring(rows));
        DoEvents();
        // A reload while the queue ran may have shortened the table.
        if (row >= table_.RowCount()) break;
        const std::wstring name = table_.Cell(row, kNameColumn);
        Label5[1].SetText(name);
        profile.AddRow(name, table_.Cell(row, kDescriptionColumn), table_.Cell(row, kStartColumn));
        if (run_.CancelRequested()) break;
    }
    if (run_.CancelRequested()) {
        restore();
        return SaveOutcome::Cancelled;
    }
    if (const std::int32_t rc = WriteWholeFile(path, profile.Bytes()); rc != 0) {
        ReportReplaceFailure(rc);  // over the panel, which still says what failed
        restore();
        return SaveOutcome::Failed;
    }
    restore();
    return SaveOutcome::Written;
}

}  // namespace varnicle
