#include "properties/Form2.h"

#include "platform/RightsTexts.h"
#include "platform/SkipOnFailure.h"
#include "properties/OwnedWindow.h"
#include "properties/ServiceSettings.h"
#include "service/SvcCodes.h"
#include "ui/AccessKeys.h"

#include <initializer_list>
#include <utility>

namespace varnicle {
namespace {

const ui::FontSpec kNameFont{L"MS Sans Serif", 9.75f, true, false};

}  // namespace

Form2::Form2(NTServiceControl& services, Prompter& prompter, Form2Host host)
    : services_(services), prompter_(prompter), host_(std::move(host)) {}

void Form2::OpenDetails(const std::wstring& service) {
    svcName_ = service;
    settingsOnly_ = false;
    LoadDialog();
    Show();
}

void Form2::OpenSettingsPanel(const std::wstring& service) {
    svcName_ = service;
    settingsOnly_ = true;
    LoadDialog();
    MakeCompactPanel();
    Show();
}

void Form2::LoadDialog() {
    if (IsOpen()) return;
    ui::Form::Create(L"属性及设置", kOwnedWindowWidth, kOwnedWindowHeight);
    BecomeOwnedBy(*this, host_.owner);
    CreateControls();
    Resize = [this] { Form_Resize(); };
    Unload = [this](bool&) { Form_Unload(); };
    // Esc closes the dialog, as its close box does.
    KeyPreview = [this](int& key, int shift) {
        if (key == VK_ESCAPE && shift == 0) {
            key = 0;
            Close();
        }
    };
    Command1.Click = [this] { Command1_Click(); };
    for (int i = 0; i < 3; ++i) Command2[i].Click = [this, i] { Command2_Click(i); };
    Form_Load();
}

void Form2::CreateControls() {
    Label1.Create(*this, {180, 45, 5295, 315});
    Label1.SetFont(kNameFont);
    // A close button where the report window has its own; the settings frame covers it.
    Command2[2].Create(*this, kLowerClosePlace, ui::WithAccessKey(L"确定", L'C'));
    Frame1.Create(*this, {105, 5145, 5370, kSettingsFrameHeight});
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
    Text1.Create(*this, kOwnedWindowTextPlace, {.multiLine = true, .scrollBars = true});
    // Front to back: the details, the settings frame, the second close
    // button (which the frame covers), the name. Each is kept from painting
    // over the ones in front of it.
    for (const ui::Control* control : std::initializer_list<const ui::Control*>{&Label1, &Command2[2], &Frame1, &Text1})
        SetWindowLongPtrW(control->Handle(), GWL_STYLE,
                          GetWindowLongPtrW(control->Handle(), GWL_STYLE) | WS_CLIPSIBLINGS);
    Label1.ZOrder(false);
    Command2[2].ZOrder(true);
    Frame1.ZOrder(true);
    Text1.ZOrder(true);
}

void Form2::Form_Load() {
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
    if (!FitTextToWindow(*this, Text1, Frame1.Height())) return;
    Frame1.SetTop(Text1.Top() + Text1.Height());
    Command2[2].SetTop(Text1.Top() + Text1.Height() + 500);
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
        prompter_.Show({SvcErrorText(result) + (result == ERROR_ACCESS_DENIED ? AccessDeniedLine(host_.elevated) : L""),
                        L"错误", PromptIcon::Exclamation, PromptButtons::Ok, 1});
    if (settingsOnly_) Close();
}

void Form2::Command2_Click(int index) {
    if (index == 0)
        Refresh();
    else
        Close();
}

void Form2::Form_Unload() {
    EnableWindow(host_.owner.Handle(), TRUE);
    if (host_.Closed) host_.Closed();
}

}  // namespace varnicle
