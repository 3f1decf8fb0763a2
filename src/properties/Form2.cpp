#include "properties/Form2.h"

#include "platform/RightsTexts.h"
#include "platform/SkipOnFailure.h"
#include "platform/SystemErrors.h"
#include "profiles/UserServices.h"
#include "properties/OwnedWindow.h"
#include "properties/ServiceSettings.h"
#include "service/SvcCodes.h"
#include "ui/AccessKeys.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <utility>

namespace varnicle {
namespace {

const ui::FontSpec kNameFont{L"MS Sans Serif", 9.75f, true, false};

// The settings frame: a column of labelled boxes, the buttons in a row
// beneath it, so that the reading order the keyboard follows goes down the
// boxes before it reaches the buttons.
constexpr int kFrameHeight = 1770;
constexpr int kBoxLeft = 1215, kBoxWidth = 2295;
// An instance's note and its button, right of the boxes.
constexpr int kNoteLeft = 3600, kNoteWidth = 1700;
constexpr int kButtonTop = 1335;
// Taller than the report window by the frame's extra rows: the details keep their room.
constexpr int kDialogHeight = kOwnedWindowHeight + (kFrameHeight - kSettingsFrameHeight);

constexpr int kShiftNone = 0;

}  // namespace

Form2::Form2(NTServiceControl& services, Prompter& prompter, Form2Host host)
    : services_(services), prompter_(prompter), host_(std::move(host)) {}

void Form2::OpenDetails(const std::wstring& service) {
    svcName_ = service;
    settingsOnly_ = false;
    LoadDialog();
    Show();
    FocusFirstBox();
}

void Form2::OpenSettingsPanel(const std::wstring& service) {
    svcName_ = service;
    settingsOnly_ = true;
    LoadDialog();
    Show();
    FocusFirstBox();
}

void Form2::FocusFirstBox() {
    if (!IsOpen()) return;
    // An instance's boxes are read-only: its way to the template comes first.
    const std::array<ui::Control*, 4> order{&Combo1[0], &Combo1[1], &GoToTemplate, &Command2[1]};
    const auto first = std::find_if(order.begin(), order.end(), [](const ui::Control* control) {
        return IsWindowEnabled(control->Handle()) && IsWindowVisible(control->Handle());
    });
    if (first != order.end()) (*first)->SetFocus();
}

void Form2::LoadDialog() {
    if (IsOpen()) return;
    if (settingsOnly_) {
        // A small fixed window that says whose settings it holds.
        ui::Form::Create(svcName_ + L" 的设置", kOwnedWindowWidth, kFrameHeight, false);
        SetWindowLongPtrW(Handle(), GWL_STYLE,
                          GetWindowLongPtrW(Handle(), GWL_STYLE) & ~static_cast<LONG_PTR>(WS_THICKFRAME));
        SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        ui::Form::Create(L"属性及设置", kOwnedWindowWidth, kDialogHeight);
    }
    BecomeOwnedBy(*this, host_.owner);
    CreateControls();
    Resize = [this] { Form_Resize(); };
    Unload = [this](bool&) { Form_Unload(); };
    KeyPreview = [this](int& key, int shift) { Form_KeyPreview(key, shift); };
    Command1.Click = [this] { Command1_Click(); };
    for (int i = 0; i < 3; ++i) Command2[i].Click = [this, i] { Command2_Click(i); };
    GoToTemplate.Click = [this] { GoToTemplate_Click(); };
    Form_Load();
}

void Form2::CreateControls() {
    Label1.Create(*this, {180, 45, 5295, 315});
    Label1.SetFont(kNameFont);
    // A close button where the report window has its own; the settings frame covers it.
    Command2[2].Create(*this, kLowerClosePlace, ui::WithAccessKey(L"确定", L'C'));
    Frame1.Create(*this, {105, 5145, 5370, kFrameHeight});
    // Each label's access key focuses the box beside it.
    Label2[0].Create(Frame1, {45, 240, 1095, 255}, ui::WithAccessKey(L"服务类型", L'T'));
    Combo1[0].Create(Frame1, {kBoxLeft, 195, kBoxWidth, 315}, L"服务类型");
    Label2[1].Create(Frame1, {45, 600, 1095, 255}, ui::WithAccessKey(L"启动类型", L'S'));
    Combo1[1].Create(Frame1, {kBoxLeft, 555, kBoxWidth, 315}, L"启动类型");
    startTypes_ = kStartTypeEntries;
    for (const StartTypeEntry& entry : startTypes_) Combo1[1].AddItem(entry.text);
    Label2[2].Create(Frame1, {45, 960, 1095, 255}, ui::WithAccessKey(L"错误控制", L'E'));
    Combo1[2].Create(Frame1, {kBoxLeft, 915, kBoxWidth, 315}, L"错误控制");
    for (const wchar_t* entry : kErrorControlEntries) Combo1[2].AddItem(entry);
    for (ui::Label& label : Label2) label.SetUseMnemonic(true);
    // Beside the boxes, shown for a per-user instance only.
    TemplateNote.Create(Frame1, {kNoteLeft, 195, kNoteWidth, 675});
    GoToTemplate.Create(Frame1, {kNoteLeft, 915, kNoteWidth, 315}, ui::WithAccessKey(L"转到模板服务", L'G'));
    TemplateNote.SetVisible(false);
    GoToTemplate.SetVisible(false);
    Command2[0].Create(Frame1, {45, kButtonTop, 1230, 315}, ui::WithAccessKey(L"刷新", L'R'));
    Command2[1].Create(Frame1, {2700, kButtonTop, 1230, 315}, ui::WithAccessKey(L"确定", L'O'));
    Command1.Create(Frame1, {4035, kButtonTop, 1230, 315}, ui::WithAccessKey(L"设置", L'A'));
    // Enter presses OK wherever the focus is (KeyPreview); the button shows it.
    SendMessageW(Command2[1].Handle(), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    Text1.Create(*this, kOwnedWindowTextPlace, {.multiLine = true, .readOnly = true, .scrollBars = true});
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

void Form2::Form_KeyPreview(int& key, int shift) {
    if (shift != kShiftNone) return;
    if (key == VK_ESCAPE) {
        // As the close box: nothing is applied.
        key = 0;
        Close();
    } else if (key == VK_RETURN) {
        // A focused button is pressed, as in any dialog; anywhere else Enter is OK.
        key = 0;
        const HWND focus = GetFocus();
        if (focus == Command2[0].Handle())
            Command2_Click(0);
        else if (focus == Command1.Handle())
            Command1_Click();
        else
            Command2_Click(1);
    }
}

void Form2::FillDialog() {
    // Each step on its own: one that fails is skipped, and the dialog opens.
    SkipOnFailure([this] { Label1.SetText(svcName_); });
    SkipOnFailure([this] {
        Text1.SetText(L"");
        const std::int32_t state = services_.GetSvcState(svcName_);
        const ServiceLinks links = LinksOf(services_.ProcessIdOf(svcName_), services_.DependenciesOf(svcName_));
        Text1.SetText(DetailsText(config_, state, GetSvcDescription(services_.Port(), svcName_), links));
    });
    SkipOnFailure([this] { FillServiceTypes(); });
    // A code that is no number (an unreadable record) leaves its box as it was.
    if (WholeNumber(config_.ServiceType)) SkipOnFailure([this] { FillStartTypes(); });
    SkipOnFailure([this] {
        const auto code = WholeNumber(config_.StartType);
        if (!code || ChooseStartType(static_cast<std::int32_t>(*code))) return;
        // A start the box does not offer shows as its code, no entry chosen.
        Combo1[1].SetListIndex(-1);
        Combo1[1].SetText(config_.StartType);
    });
    SkipOnFailure([this] {
        const auto value = WholeNumber(config_.ErrorControl);
        if (value && *value >= 0 && *value < Combo1[2].ListCount()) Combo1[2].SetListIndex(static_cast<int>(*value));
    });
    SkipOnFailure([this] { ShowInstanceNote(); });
}

void Form2::FillServiceTypes() {
    // A record that could not be read leaves the box as it showed the last one.
    if (!WholeNumber(config_.ServiceType) && !serviceTypes_.empty()) return;
    std::vector<ServiceTypeEntry> offered = ServiceTypesFor(config_.ServiceType, config_.StartName);
    if (offered != serviceTypes_) {
        serviceTypes_ = std::move(offered);
        Combo1[0].Clear();
        for (const ServiceTypeEntry& entry : serviceTypes_) Combo1[0].AddItem(entry.text);
    }
    if (!WholeNumber(config_.ServiceType)) return;
    const int index = ServiceTypeIndex(serviceTypes_, config_.ServiceType);
    Combo1[0].SetListIndex(index);
    // A type the box does not name shows as its code, no entry chosen.
    if (index < 0) Combo1[0].SetText(config_.ServiceType);
}

void Form2::ShowInstanceNote() {
    const bool instance = IsUserServiceInstance(config_.ServiceType);
    // Nothing to choose between: a template's type box holds its own type alone.
    Combo1[0].SetEnabled(!instance && serviceTypes_.size() > 1);
    for (size_t i = 1; i < Combo1.size(); ++i) Combo1[i].SetEnabled(!instance);
    Command1.SetEnabled(!instance);
    TemplateNote.SetText(instance ? TemplateLine(svcName_) : std::wstring());
    TemplateNote.SetVisible(instance);
    GoToTemplate.SetVisible(instance);
    GoToTemplate.SetEnabled(instance && InstanceTemplateName(svcName_).has_value());
}

void Form2::GoToTemplate_Click() {
    const std::optional<std::wstring> name = InstanceTemplateName(svcName_);
    if (!name) return;
    if (host_.ShowService && host_.ShowService(*name)) {
        Close();
        return;
    }
    prompter_.Show({L"表格中没有模板服务 " + *name + L", 请检查类型和状态筛选。", L"提示", PromptIcon::Information,
                    PromptButtons::Ok, 1});
}

void Form2::FillStartTypes() {
    const std::span<const StartTypeEntry> offered = StartTypesFor(config_.ServiceType);
    if (offered.size() == startTypes_.size()) return;
    const std::int32_t chosen = ChosenStartType();
    startTypes_ = offered;
    Combo1[1].Clear();
    for (const StartTypeEntry& entry : startTypes_) Combo1[1].AddItem(entry.text);
    if (!ChooseStartType(chosen)) Combo1[1].SetText(L"启动类型");
}

std::int32_t Form2::ChosenStartType() const {
    const int index = Combo1[1].ListIndex();
    if (index < 0 || static_cast<size_t>(index) >= startTypes_.size()) return -1;
    return startTypes_[static_cast<size_t>(index)].code;
}

bool Form2::ChooseStartType(std::int32_t code) {
    for (size_t i = 0; i < startTypes_.size(); ++i) {
        if (startTypes_[i].code != code) continue;
        Combo1[1].SetListIndex(static_cast<int>(i));
        return true;
    }
    return false;
}

void Form2::Form_Resize() {
    if (settingsOnly_) {
        // The settings alone: the window's inside is the frame.
        Frame1.SetTop(0);
        Text1.SetVisible(false);
        Command2[2].SetVisible(false);
        const int height = Frame1.Height() + (Height() - ScaleHeight());
        if (!Minimized() && Height() != height) SetHeight(height);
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

std::int32_t Form2::Apply(bool always) {
    // An instance takes no change: OK closes it, and nothing is sent.
    if (IsUserServiceInstance(config_.ServiceType)) return 0;
    const SettingsChange change = ChangeFor(config_, ServiceTypeCode(serviceTypes_, Combo1[0].ListIndex()),
                                            ChosenStartType(), Combo1[2].ListIndex());
    if (!always && change.serviceType == -1 && change.startType == -1 && change.errorControl == -1) return 0;
    const std::int32_t result =
        services_.SetSvcConfig(svcName_, change.serviceType, change.startType, change.errorControl, nullptr);
    // The dialog shows what is in force now, whether or not the change was made.
    SkipOnFailure([this] { Refresh(); });
    if (result != 0)
        prompter_.Show({SystemErrorText(result) + (result == ERROR_ACCESS_DENIED ? AccessDeniedLine(host_.elevated) : L""),
                        L"错误", PromptIcon::Exclamation, PromptButtons::Ok, 1});
    return result;
}

void Form2::Command1_Click() {
    // Apply, and stay open (the settings window too), as a property sheet's Apply does.
    Apply(true);
}

void Form2::Command2_Click(int index) {
    if (index == 0) {
        Refresh();
        return;
    }
    // OK: what changed is applied; a refused change keeps the window open
    // with the settings now in force, as a property sheet does.
    if (index == 1 && Apply(false) != 0) return;
    Close();
}

void Form2::Form_Unload() {
    EnableWindow(host_.owner.Handle(), TRUE);
    if (host_.Closed) host_.Closed();
}

}  // namespace varnicle
