// Saving the table's rows to a profile: the save button and SaveProfile.
#include "mainwindow/Form1.h"
#include "mainwindow/ProfileBoxes.h"
#include "profiles/IniFile.h"
#include "profiles/ProfileFolder.h"
#include "profiles/ProfileFormat.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileText.h"
#include "profiles/ProgressSteps.h"

namespace varnicle {

void Form1::SaveButton_Click() {
    Combo4.SetText(SaveNameFor(Combo4.Text()));
    SaveProfile(ProfileFolder() + Combo4.Text());
    if (run_.CloseRequested()) return;  // the window is closing
    Command3[kSave].SetFocus();
    RefreshProfileList();
}

void Form1::ReportWriteFailure(std::int32_t code) {
    prompter_.Show({ErrorDescription(code) + L"\r\nNumber=" + std::to_wstring(FileErrorNumber(code)), kWriteErrorTitle,
                    PromptIcon::Exclamation, PromptButtons::Ok});
}

bool Form1::SaveProfile(const std::wstring& path) {
    const std::wstring fileName = FileNameOf(path);
    if (const auto found = LookUpFile(path); found && SameIgnoringCase(*found, fileName)) {
        const Prompt question{L"文件 '" + fileName + L"' 已经存在\r\n你确定要覆盖当前文件?", kNoticeTitle,
                              PromptIcon::Question, PromptButtons::YesNo, 2};
        if (prompter_.Show(question) != PromptAnswer::Yes) return false;
        const std::int32_t deleted = DeleteProfileFile(path);
        if (deleted == ERROR_ACCESS_DENIED || deleted == ERROR_SHARING_VIOLATION) {
            prompter_.Show({kDeleteErrorText + std::to_wstring(FileErrorNumber(deleted)), kDeleteErrorTitle, PromptIcon::Exclamation,
                            PromptButtons::Ok});
            return false;
        }
        if (deleted != 0 && deleted != ERROR_FILE_NOT_FOUND) {
            ReportWriteFailure(deleted);
            return false;
        }
    }

    const ProfileRun::Scope run(run_, Handle());
    const ProfileWriteSession session;
    table_.Frame1.SetEnabled(false);
    Frame2.SetEnabled(false);
    ShowProgressPanel();
    auto restore = [this] {
        table_.Frame1.SetEnabled(true);
        Frame2.SetEnabled(true);
        HideProgressPanel();
    };

    const int rows = table_.RowCount();
    const int step = BarStep(rows, Shape1[0].Width());
    Shape1[1].SetWidth(step);
    const LocalTime now = StartUpEnvironment().Now();
    const std::pair<const wchar_t*, std::wstring> header[] = {
        {kDateKey, ProfileDate(now)},
        {kTimeKey, ProfileTime(now)},
        {kCountKey, std::to_wstring(rows)},
        {kFiltersKey, Combo1.Text() + L" - " + Combo2.Text()},
    };
    for (const auto& [key, value] : header) {
        if (const std::int32_t rc = WriteProfileValue(path, kProfileHeaderSection, key, value); rc != 0) {
            restore();
            ReportWriteFailure(rc);
            return false;
        }
    }
    for (int row = 0; row < rows; ++row) {
        StepProgressBar(row, step);
        Label5[0].SetText(L"保存当前服务设置 " + std::to_wstring(row + 1) + L" / " + std::to_wstring(rows));
        DoEvents();
        // A reload while the queue ran may have shortened the table.
        if (row >= table_.RowCount()) break;
        const std::wstring name = table_.Cell(row, kNameColumn);
        Label5[1].SetText(name);
        std::int32_t rc = WriteProfileValue(path, name, kDescriptionKey, table_.Cell(row, kDescriptionColumn));
        if (rc == 0) rc = WriteProfileValue(path, name, kStartTypeKey, table_.Cell(row, kStartColumn));
        if (rc != 0) {
            restore();
            ReportWriteFailure(rc);
            return false;
        }
        if (run_.CancelRequested()) break;
    }
    restore();
    return true;
}

}  // namespace varnicle
