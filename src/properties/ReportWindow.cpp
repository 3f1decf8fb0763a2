#include "properties/ReportWindow.h"

#include "platform/SystemErrors.h"
#include "profiles/ReportFile.h"
#include "profiles/WholeFile.h"
#include "properties/OwnedWindow.h"
#include "properties/ReportFind.h"
#include "service/SvcCodes.h"
#include "ui/AccessKeys.h"

#include <initializer_list>
#include <optional>
#include <utility>

namespace varnicle {
namespace {

constexpr int kCtrl = 2;  // the shift state's Ctrl bit
constexpr wchar_t kSaveTitle[] = L"保存报告";

// What a failed save of the report says: where, the system's text and
// number, and that the report is still there to be saved elsewhere.
std::wstring SaveFailureText(const std::wstring& path, std::int32_t code) {
    return L"无法保存报告:\r\n" + path + L"\r\n\r\n" + SystemErrorWithCode(code) +
           L"\r\n\r\n报告仍在窗口中, 可另选位置再保存 (Ctrl+S)。";
}

}  // namespace

ReportWindow::ReportWindow(Prompter& prompter, ReportWindowHost host) : prompter_(prompter), host_(std::move(host)) {}

void ReportWindow::Open(const std::wstring& report, const ReportView& view, int closeAfterSeconds,
                        bool ownerStaysDisabled) {
    if (IsOpen()) return;
    view_ = view;
    reenableOwnerOnClose_ = !ownerStaysDisabled;
    ui::Form::Create(view.preview ? kPreviewCaption : kReportCaption, kOwnedWindowWidth, kOwnedWindowHeight);
    BecomeOwnedBy(*this, host_.owner);
    CreateControls();
    Resize = [this] { Form_Resize(); };
    Unload = [this](bool&) { Form_Unload(); };
    // Esc closes the report, as its close box does; its own keys come first
    // (Esc in the find row closes the row).
    KeyPreview = [this](int& key, int shift) {
        if (ReportKey(key, shift)) {
            key = 0;
        } else if (key == VK_ESCAPE && shift == 0) {
            key = 0;
            Close();
        }
    };
    Command2.Click = [this] { Close(); };
    Command2.MouseDown = [this](int button, int, float, float) { Command2_MouseDown(button); };
    countdown_.Tick = [this] { Timer1_Tick(); };
    Text1.SetText(view.preview ? std::wstring(kPreviewFirstLine) + L"\r\n\r\n" + report : report);
    Summary.SetText(view.summary);
    Show();
    if (closeAfterSeconds > 0) {
        closeAfter_ = closeAfterSeconds;
        counted_ = 0;
        countdown_.SetEnabled(true);
    }
}

void ReportWindow::CreateControls() {
    // Its key is the countdown's "&Close" key.
    Command2.Create(*this, kLowerClosePlace, ui::WithAccessKey(L"确定", L'C'));
    // The counts in words sit in the room above the text.
    Summary.Create(*this, {kOwnedWindowTextPlace.left, 75, kOwnedWindowTextPlace.width, 255});
    // What a search found stays shown while the find row has the focus.
    Text1.Create(*this, kOwnedWindowTextPlace, {.multiLine = true, .scrollBars = true, .keepSelectionShown = true});
    for (const ui::Control* control : std::initializer_list<const ui::Control*>{&Command2, &Text1})
        SetWindowLongPtrW(control->Handle(), GWL_STYLE,
                          GetWindowLongPtrW(control->Handle(), GWL_STYLE) | WS_CLIPSIBLINGS);
    Text1.ZOrder(true);
    countdown_.SetInterval(1000);
    countdown_.SetEnabled(false);
    MakeFindRow();
}

void ReportWindow::Form_Resize() {
    // The room the dialog's settings take below its text holds the find row
    // and the close button here.
    if (!FitTextToWindow(*this, Text1, kSettingsFrameHeight)) return;
    Summary.SetWidth(Text1.Width());
    Command2.SetTop(Text1.Top() + Text1.Height() + 500);
    PlaceFindRow();
}

void ReportWindow::Command2_MouseDown(int button) {
    // A right press keeps the report open until the button is pressed.
    if (button == 2) StopCountdown();
}

void ReportWindow::StopCountdown() {
    if (!countdown_.Enabled()) return;
    countdown_.SetEnabled(false);
    Command2.SetText(L"&Close");
}

bool ReportWindow::ReportKey(int key, int shift) {
    if (shift == kCtrl && key == 'F') {
        ShowFindRow();
        return true;
    }
    if (shift == kCtrl && key == 'S') {
        SaveReport();
        return true;
    }
    if (shift == 0 && key == VK_F3) {
        if (Text2.Text().empty() || !Text2.Visible()) ShowFindRow();
        FindNext();
        return true;
    }
    if (!InFindRow()) return false;
    if (shift == 0 && key == VK_RETURN) {
        FindNext();
        return true;
    }
    if (shift == 0 && key == VK_ESCAPE) {
        HideFindRow();
        return true;
    }
    return false;
}

void ReportWindow::MakeFindRow() {
    Text2.Create(*this, {135, 0, 1750, 315});
    Text2.SetToolTipText(L"查找 (Ctrl+F); 下一个: Enter 或 F3");
    Command3.Create(*this, {1945, 0, 1300, 315}, ui::WithAccessKey(L"查找下一个", L'N'));
    Label3.Create(*this, {3305, 0, 780, 255});
    // In the tab order behind the report's text and before its close button.
    HWND after = Text1.Handle();
    for (const ui::Control* control : std::initializer_list<const ui::Control*>{&Text2, &Command3, &Label3}) {
        SetWindowPos(control->Handle(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = control->Handle();
    }
    Text2.Change = [this] { Label3.SetText(L""); };
    Command3.Click = [this] { FindNext(); };
    Text2.SetVisible(false);
    Command3.SetVisible(false);
    Label3.SetVisible(false);
    PlaceFindRow();
}

void ReportWindow::PlaceFindRow() {
    if (!Text2.Handle()) return;
    // Beside the close button, where the settings are in the dialog.
    const int top = Command2.Top();
    Text2.SetTop(top);
    Command3.SetTop(top);
    Label3.SetTop(top + 45);
}

void ReportWindow::ShowFindRow() {
    StopCountdown();  // someone is reading
    Text2.SetVisible(true);
    Command3.SetVisible(true);
    Label3.SetVisible(true);
    Text2.SetFocus();
    Text2.Select(0, static_cast<int>(Text2.Text().size()));
}

void ReportWindow::HideFindRow() {
    Text2.SetVisible(false);
    Command3.SetVisible(false);
    Label3.SetVisible(false);
    Text1.SetFocus();  // at what the search found
}

bool ReportWindow::InFindRow() const {
    if (!Text2.Visible()) return false;
    const HWND focus = GetFocus();
    return focus && (focus == Text2.Handle() || focus == Command3.Handle());
}

void ReportWindow::FindNext() {
    const std::wstring what = Text2.Text();
    if (what.empty()) {
        Label3.SetText(L"");
        Text2.SetFocus();
        return;
    }
    // After the selection: the match found last is passed over.
    const auto from = static_cast<size_t>(Text1.SelStart() + Text1.SelLength());
    const std::optional<size_t> at = FindWrapping(Text1.Text(), what, from);
    if (!at) {
        Label3.SetText(L"找不到");
        return;
    }
    Label3.SetText(L"");
    Text1.Select(static_cast<int>(*at), static_cast<int>(what.size()));
    SendMessageW(Text1.Handle(), EM_SCROLLCARET, 0, 0);
}

void ReportWindow::SaveReport() {
    StopCountdown();  // the dialog may take longer than the count
    const std::optional<std::wstring> path =
        prompter_.AskSavePath({kSaveTitle, view_.saveName, L"文本文件", L"txt", Handle()});
    if (!path) return;
    // Replaced whole: a failure leaves a file already there as it was, and
    // the report stays in the window.
    const std::int32_t code = WriteWholeFile(*path, ReportFileBytes(Text1.Text()));
    if (code != 0)
        prompter_.Show({SaveFailureText(*path, code), kSaveTitle, PromptIcon::Exclamation, PromptButtons::Ok});
}

void ReportWindow::Timer1_Tick() {
    ++counted_;
    Command2.SetText(L"&Close (" + std::to_wstring(closeAfter_ - counted_) + L")");
    if (counted_ >= closeAfter_) {
        countdown_.SetEnabled(false);
        Close();
    }
}

void ReportWindow::Form_Unload() {
    countdown_.SetEnabled(false);
    if (reenableOwnerOnClose_) EnableWindow(host_.owner.Handle(), TRUE);
    if (host_.Closed) host_.Closed();
}

}  // namespace varnicle
