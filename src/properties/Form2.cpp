#include "properties/Form2.h"

#include "platform/RightsTexts.h"
#include "platform/SkipOnFailure.h"
#include "profiles/ReportFile.h"
#include "profiles/WholeFile.h"
#include "properties/ReportFind.h"
#include "properties/ServiceSettings.h"
#include "service/SvcCodes.h"
#include "ui/AccessKeys.h"

#include <initializer_list>
#include <optional>
#include <utility>

namespace varnicle {
namespace {

constexpr int kMinWidth = 5730;
constexpr int kMinHeight = 3375;

const ui::FontSpec kNameFont{L"MS Sans Serif", 9.75f, true, false};

constexpr int kCtrl = 2;  // the shift state's Ctrl bit
constexpr wchar_t kSaveTitle[] = L"保存报告";

// What a failed save of the report says: where, the system's text and
// number, and that the report is still there to be saved elsewhere.
std::wstring SaveFailureText(const std::wstring& path, std::int32_t code) {
    return L"无法保存报告:\r\n" + path + L"\r\n\r\n" + SvcErrorLine(code) + L" = " + std::to_wstring(code) +
           L"\r\n\r\n报告仍在窗口中, 可另选位置再保存 (Ctrl+S)。";
}

}  // namespace

Form2::Form2(NTServiceControl& services, Prompter& prompter, Form2Host host)
    : services_(services), prompter_(prompter), host_(std::move(host)) {}

void Form2::OpenDetails(const std::wstring& service) {
    svcName_ = service;
    settingsOnly_ = false;
    reportMode_ = false;
    LoadDialog();
    Show();
}

void Form2::OpenSettingsPanel(const std::wstring& service) {
    svcName_ = service;
    settingsOnly_ = true;
    reportMode_ = false;
    LoadDialog();
    MakeCompactPanel();
    Show();
}

void Form2::OpenReport(const std::wstring& report, const ReportView& view, int closeAfterSeconds,
                       bool ownerStaysDisabled) {
    settingsOnly_ = false;
    reportMode_ = true;
    view_ = view;
    reenableOwnerOnClose_ = !ownerStaysDisabled;
    LoadDialog();
    SetText(view.preview ? kPreviewCaption : kReportCaption);
    Frame1.SetVisible(false);
    MakeFindRow();
    Text1.SetText(L"");
    Text1.SetText(view.preview ? std::wstring(kPreviewFirstLine) + L"\r\n\r\n" + report : report);
    Show();
    if (closeAfterSeconds > 0) {
        closeAfter_ = closeAfterSeconds;
        counted_ = 0;
        countdown_.SetEnabled(true);
    }
}

void Form2::LoadDialog() {
    if (IsOpen()) return;
    ui::Form::Create(L"属性及设置", 5610, 6630);
    // Owned by the window that opened it: kept in front of it, and gone
    // with it. An owner that is not shown (a command-line run) gives the
    // dialog no taskbar button unless it asks for one.
    SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(host_.owner.Handle()));
    if (!IsWindowVisible(host_.owner.Handle()))
        SetWindowLongPtrW(Handle(), GWL_EXSTYLE, GetWindowLongPtrW(Handle(), GWL_EXSTYLE) | WS_EX_APPWINDOW);
    CreateControls();
    Resize = [this] { Form_Resize(); };
    Unload = [this](bool&) { Form_Unload(); };
    // Esc closes the dialog and the report, as their close box does; the
    // report's own keys come first (Esc in its find row closes the row).
    KeyPreview = [this](int& key, int shift) {
        if (reportMode_ && ReportKey(key, shift)) {
            key = 0;
            return;
        }
        if (key == VK_ESCAPE && shift == 0) {
            key = 0;
            Close();
        }
    };
    Command1.Click = [this] { Command1_Click(); };
    for (int i = 0; i < 3; ++i) {
        Command2[i].Click = [this, i] { Command2_Click(i); };
        Command2[i].MouseDown = [this, i](int button, int, float, float) { Command2_MouseDown(i, button); };
    }
    countdown_.Tick = [this] { Timer1_Tick(); };
    Form_Load();
}

void Form2::CreateControls() {
    Label1.Create(*this, {180, 45, 5295, 315});
    Label1.SetFont(kNameFont);
    // Its key is the countdown's "&Close" key.
    Command2[2].Create(*this, {4140, 6060, 1230, 315}, ui::WithAccessKey(L"确定", L'C'));
    Frame1.Create(*this, {105, 5145, 5370, 1365});
    // Each label's access key focuses the box beside it.
    Label2[0].Create(Frame1, {45, 240, 1095, 255}, ui::WithAccessKey(L"服务类型", L'T'));
    Combo1[0].Create(Frame1, {1215, 195, 2295, 315}, L"服务类型");
    for (const auto& entry : kServiceTypeEntries) Combo1[0].AddItem(entry.text);
    Label2[1].Create(Frame1, {30, 555, 975, 255}, ui::WithAccessKey(L"启动类型", L'S'));
    Combo1[1].Create(Frame1, {1740, 525, 1770, 315}, L"启动类型");
    for (const wchar_t* entry : kStartTypeEntries) Combo1[1].AddItem(entry);
    Label2[2].Create(Frame1, {45, 930, 1335, 255}, ui::WithAccessKey(L"错误控制", L'E'));
    Combo1[2].Create(Frame1, {1740, 870, 1770, 315}, L"错误控制");
    for (const wchar_t* entry : kErrorControlEntries) Combo1[2].AddItem(entry);
    for (ui::Label& label : Label2) label.SetUseMnemonic(true);
    Command2[0].Create(Frame1, {4035, 225, 1230, 315}, ui::WithAccessKey(L"刷新", L'R'));
    Command1.Create(Frame1, {4035, 555, 1230, 315}, ui::WithAccessKey(L"设置", L'A'));
    Command2[1].Create(Frame1, {4035, 900, 1230, 315}, ui::WithAccessKey(L"确定", L'O'));
    // A report keeps what its search found shown while the find row has the focus.
    Text1.Create(*this, {135, 375, 5340, 4755},
                 {.multiLine = true, .scrollBars = true, .keepSelectionShown = reportMode_});
    // Front to back: the details, the settings frame, the report's close
    // button (seen only while the frame is hidden), the name. Each is kept
    // from painting over the ones in front of it.
    for (const ui::Control* control : std::initializer_list<const ui::Control*>{&Label1, &Command2[2], &Frame1, &Text1})
        SetWindowLongPtrW(control->Handle(), GWL_STYLE,
                          GetWindowLongPtrW(control->Handle(), GWL_STYLE) | WS_CLIPSIBLINGS);
    Label1.ZOrder(false);
    Command2[2].ZOrder(true);
    Frame1.ZOrder(true);
    Text1.ZOrder(true);
    countdown_.SetInterval(1000);
    countdown_.SetEnabled(false);
}

void Form2::Form_Load() {
    const auto icon = reinterpret_cast<HICON>(SendMessageW(host_.owner.Handle(), WM_GETICON, ICON_BIG, 0));
    if (icon) SetIcon(icon);
    EnableWindow(host_.owner.Handle(), FALSE);
    config_ = WithDefaults(services_.GetSvcConfig(svcName_));
    FillDialog();
}

void Form2::FillDialog() {
    // Each step on its own: one that fails is skipped, and the dialog opens.
    SkipOnFailure([this] { Label1.SetText(svcName_); });
    SkipOnFailure([this] {
        Text1.SetText(L"");
        const std::int32_t state = services_.GetSvcState(svcName_);
        Text1.SetText(DetailsText(config_, state, GetSvcDescription(services_.Port(), svcName_)));
    });
    // A code that is no number (an unreadable record) leaves its box as it was.
    if (WholeNumber(config_.ServiceType)) {
        SkipOnFailure([this] {
            const int index = ServiceTypeIndex(config_.ServiceType);
            Combo1[0].SetListIndex(index);
            // A type the box does not list shows as its code, no entry chosen.
            if (index < 0) Combo1[0].SetText(config_.ServiceType);
        });
    }
    const auto choose = [](ui::ComboBox& box, const std::wstring& code) {
        const auto value = WholeNumber(code);
        if (value && *value >= 0 && *value < box.ListCount()) box.SetListIndex(static_cast<int>(*value));
    };
    SkipOnFailure([&] { choose(Combo1[1], config_.StartType); });
    SkipOnFailure([&] { choose(Combo1[2], config_.ErrorControl); });
}

void Form2::MakeCompactPanel() {
    if (!IsOpen()) return;
    RemoveBorder();
    Move(host_.owner.Left(), host_.owner.Top(), Width(), Height());
    SetText(L"");
}

void Form2::RemoveBorder() {
    const LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
    if (!(style & WS_CAPTION)) return;
    SetWindowLongPtrW(Handle(), GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW)) | WS_POPUP);
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form2::Form_Resize() {
    if (settingsOnly_) {
        RemoveBorder();
        Frame1.SetTop(0);
        Text1.SetVisible(false);
        Command2[2].SetVisible(false);
        if (Height() != Frame1.Height()) SetHeight(Frame1.Height());
        return;
    }
    if (Minimized()) return;
    if (Width() < kMinWidth) SetWidth(kMinWidth);
    if (Height() < kMinHeight) SetHeight(kMinHeight);
    Text1.Move(Text1.Left(), Text1.Top(), Width() - 390, Height() - (Frame1.Height() + 1000));
    Frame1.SetTop(Text1.Top() + Text1.Height());
    Command2[2].SetTop(Text1.Top() + Text1.Height() + 500);
    PlaceFindRow();
}

void Form2::Refresh() {
    config_ = WithDefaults(services_.GetSvcConfig(svcName_));
    FillDialog();
    if (host_.RefreshTable) host_.RefreshTable();
}

void Form2::Command1_Click() {
    const SettingsChange change =
        ChangeFor(config_, Combo1[0].ListIndex(), Combo1[1].ListIndex(), Combo1[2].ListIndex());
    const std::int32_t result =
        services_.SetSvcConfig(svcName_, change.serviceType, change.startType, change.errorControl, nullptr);
    // The dialog shows what is in force now, whether or not the change was made.
    SkipOnFailure([this] { Refresh(); });
    if (result != 0)
        prompter_.Show({SvcErrorText(result) + (result == ERROR_ACCESS_DENIED ? kNeedsAdministratorLine : L""), L"错误",
                        PromptIcon::Exclamation, PromptButtons::Ok, 1});
    if (settingsOnly_) Close();
}

void Form2::Command2_Click(int index) {
    if (index == 0)
        Refresh();
    else
        Close();
}

void Form2::Command2_MouseDown(int index, int button) {
    if (index != 2 || button != 2) return;
    // A right press keeps the report open until the button is pressed.
    StopCountdown();
}

void Form2::StopCountdown() {
    if (!countdown_.Enabled()) return;
    countdown_.SetEnabled(false);
    Command2[2].SetText(L"&Close");
}

bool Form2::ReportKey(int key, int shift) {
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

void Form2::MakeFindRow() {
    if (Text2.Handle()) return;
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

void Form2::PlaceFindRow() {
    if (!Text2.Handle()) return;
    // Beside the close button, where the settings are in the full dialog.
    const int top = Command2[2].Top();
    Text2.SetTop(top);
    Command3.SetTop(top);
    Label3.SetTop(top + 45);
}

void Form2::ShowFindRow() {
    if (!Text2.Handle()) return;
    StopCountdown();  // someone is reading
    Text2.SetVisible(true);
    Command3.SetVisible(true);
    Label3.SetVisible(true);
    Text2.SetFocus();
    Text2.Select(0, static_cast<int>(Text2.Text().size()));
}

void Form2::HideFindRow() {
    Text2.SetVisible(false);
    Command3.SetVisible(false);
    Label3.SetVisible(false);
    Text1.SetFocus();  // at what the search found
}

bool Form2::InFindRow() const {
    if (!Text2.Handle() || !Text2.Visible()) return false;
    const HWND focus = GetFocus();
    return focus && (focus == Text2.Handle() || focus == Command3.Handle());
}

void Form2::FindNext() {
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

void Form2::SaveReport() {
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

void Form2::Timer1_Tick() {
    ++counted_;
    Command2[2].SetText(L"&Close (" + std::to_wstring(closeAfter_ - counted_) + L")");
    if (counted_ >= closeAfter_) {
        countdown_.SetEnabled(false);
        Close();
    }
}

void Form2::Form_Unload() {
    countdown_.SetEnabled(false);
    if (reenableOwnerOnClose_) EnableWindow(host_.owner.Handle(), TRUE);
    if (host_.Closed) host_.Closed();
}

}  // namespace varnicle
