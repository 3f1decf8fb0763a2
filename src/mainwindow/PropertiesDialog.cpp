// Opening the properties dialog, the compact settings panel and the report
// window of a profile application; closing the dialog with the main window.
#include "mainwindow/Form1.h"

#include "platform/SkipOnFailure.h"

namespace varnicle {

void Form1::BindDialogEvents() {
    moreinfo0->Click = [this] { SkipOnFailure([this] { moreinfo_Click(0); }); };
    ChgSets0->Click = [this] { SkipOnFailure([this] { ChgSets_Click(0); }); };
}

Form2& Form1::NewDialog() {
    CloseDialog();
    reportEndsRun_ = false;
    dialog_ = std::make_unique<Form2>(services_, prompter_,
                                      Form2Host{*this, [this] { GetServiceList(LastIndex()); },
                                                [this] { Dialog_Closed(); }});
    return *dialog_;
}

void Form1::moreinfo_Click(int /*index*/) {
    Form2& dialog = NewDialog();
    dialog.SettingsOnly = false;
    dialog.SvcName = List1[1].List(List1[1].ListIndex());
    dialog.LoadDialog();
    dialog.Show();
}

void Form1::ChgSets_Click(int /*index*/) {
    Form2& dialog = NewDialog();
    dialog.SvcName = List1[1].List(List1[1].ListIndex());
    dialog.SettingsOnly = true;
    dialog.LoadDialog();
    dialog.MakeCompactPanel();
    dialog.Show();
}

void Form1::ShowReport(const std::wstring& report, bool commandLineRun) {
    Form2& dialog = NewDialog();
    dialog.SettingsOnly = false;
    dialog.ReenableOwnerOnClose = !commandLineRun;
    reportEndsRun_ = commandLineRun;
    dialog.LoadDialog();
    dialog.SetText(L"系统服务配置");
    dialog.Frame1.SetVisible(false);
    dialog.Text1.SetText(L"");
    dialog.Text1.SetText(report);
    dialog.Show();
    if (commandLineRun) {
        dialog.Timer1.SetTag(L"0");
        dialog.Timer1.SetEnabled(true);
    }
}

void Form1::CloseDialog() {
    if (dialog_ && dialog_->IsOpen()) dialog_->Close();
}

void Form1::Dialog_Closed() {
    if (reportEndsRun_) {
        // The run ends with its report. Posted: the dialog is still closing.
        PostMessageW(Handle(), WM_CLOSE, 0, 0);
        return;
    }
    if (IsWindowEnabled(Handle())) Command1.SetFocus();
}

}  // namespace varnicle
