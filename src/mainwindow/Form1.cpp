#include "mainwindow/Form1.h"

#include "mainwindow/ReloadWait.h"
#include "mainwindow/ServiceFilters.h"
#include "mainwindow/StateActionTable.h"
#include "platform/AppInfo.h"
#include "ui/AccessKeys.h"
#include "ui/WaitCursor.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace varnicle {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
// The modifier bits of KeyPreview's shift state.
constexpr int kShiftKey = 1, kCtrlKey = 2, kAltKey = 4;

// The reload button's caption, before and after the first reload, with its
// access key.
std::wstring ReloadCaption(const std::wstring& text) { return ui::WithAccessKey(text, L'R'); }

}  // namespace

std::wstring MainWindowCaption() {
    return std::wstring(kAppTitle) + L"    (" + kMakerBlogName + L":" + kMakerWebAddress + L")";
}

Form1::Form1(NTServiceControl& services, Prompter& prompter) : services_(services), prompter_(prompter) {}

void Form1::Create() {
    ui::Form::Create(MainWindowCaption(), 11880, 5790);
    // In the design's order, which is also the controls' stacking order.
    table_.CreateTableFrame(*this);
    CreateEmptyTableLine();
    CreateControlFrame();
    CreateProgressPanel();
    table_.CreateSearchPanel(*this);
    table_.CreateScrollBars(*this);
    Timer2.SetInterval(1000);
    Timer2.SetName(L"状态轮询");
    Timer2.SetEnabled(false);
    CreateMenu();
    BindEvents();
}

void Form1::CreateControlFrame() {
    Frame2.Create(*this, {0, 3765, 11880, 930});
    // The filters and the action box are fixed lists: typed text would do nothing.
    Combo1.Create(Frame2, {75, 180, 3015, 315}, {}, ui::ComboBox::Kind::FixedList);
    for (const KindEntry& entry : kKindEntries) Combo1.AddItem(entry.caption);
    Combo1.SelectQuietly(0);
    Command1.Create(Frame2, {3135, 180, 2175, 315}, ReloadCaption(L"读取服务"));
    // The state filter ends inside the client area of a window of the design
    // width whatever its frame; the layout widens it into the detail box
    // where its entries need more at the window's scale.
    // The detail box shows the cell pressed last, to read and copy: labelled,
    // and read-only, since an edit there would go nowhere.
    DetailLabel.Create(Frame2, {5370, 225, 870, 255}, L"所选内容:");
    Text1.Create(Frame2, {6240, 195, 3855, 285}, {.alignment = ui::Alignment::Center, .readOnly = true});
    Text1.SetBackColor(GetSysColor(COLOR_BTNFACE));
    Combo2.Create(Frame2, {10140, 180, 1455, 315}, {}, ui::ComboBox::Kind::FixedList);
    for (const StateEntry& entry : kStateEntries) Combo2.AddItem(entry.caption);
    Combo2.SelectQuietly(0);
    Combo3.Create(Frame2, {75, 555, 1590, 315}, {}, ui::ComboBox::Kind::FixedList);
    for (const StateAction& action : kStateActions) Combo3.AddItem(action.caption);
    Combo3.SelectQuietly(kStart);
    Command2.Create(Frame2, {1665, 555, 1395, 315}, ActionCaption(kStateActions[kStart]));
    // Narrower than the reload button above it: at 1.5 times the scale its
    // rounded pixels would reach into the profile box beside it.
    Command3[kSave].Create(Frame2, {3135, 555, 2160, 315}, ui::WithAccessKey(L"保存当前服务设置", L'V'));
    Combo4.Create(Frame2, {5310, 555, 2130, 315}, L"CurrentConfiguration.ini");
    Command3[kOpen].Create(Frame2, {7440, 555, 2355, 315}, ui::WithAccessKey(L"打开服务文件", L'O'));
}

void Form1::CreateProgressPanel() {
    Frame4.Create(*this, {4035, 4695, 3810, 1185}, L"请稍后...");
    Command5.Create(Frame4, {2955, 795, 780, 300}, ui::WithAccessKey(L"取消", L'C'));
    Label5[0].Create(Frame4, {45, 240, 3720, 210}, L"保存当前服务设置 1/1");
    Label5[0].SetAlignment(ui::Alignment::Center);
    Label5[1].Create(Frame4, {60, 690, 2850, 390});
    Label5[1].SetAlignment(ui::Alignment::Center);
    // The bar's frame: black, but not filled, so only its outline shows.
    Shape1[0].Create(Frame4, {90, 510, 3600, 165}, ui::ShapeKind::RoundedRectangle);
    Shape1[0].SetBackColor(kBlack);
    Shape1[0].SetBorderColor(kBlack);
    Shape1[0].SetFilled(false);
    Shape1[1].Create(Frame4, {90, 510, 15, 165}, ui::ShapeKind::RoundedRectangle);
    Shape1[1].SetBackColor(kGreen);
    Shape1[1].SetFilled(true);
    Frame4.SetVisible(false);
}

void Form1::CreateMenu() {
    MainMenu.Create(*this);
    moreinfo0 = &MainMenu.Add(ui::WithAccessKey(L"属性及设置", L'R'));
    ChgSets0 = &MainMenu.Add(ui::WithAccessKey(L"设置", L'S'));
    CState = &MainMenu.Add(ui::WithAccessKey(L"服务状态", L'T'));
    for (size_t i = 0; i < Cserv.size(); ++i) Cserv[i] = &CState->Add(ActionCaption(kStateActions[i]));
    SearchColumn = &MainMenu.Add(ui::WithAccessKey(L"搜索服务", L'F'));
    CopyRows = &MainMenu.Add(ui::WithAccessKey(L"复制", L'C'));
    ExportListItem = &MainMenu.Add(ui::WithAccessKey(L"导出列表", L'L'));
    OpenMenu.Create(*this);
    PreviewItem = &OpenMenu.Add(ui::WithAccessKey(L"预览更改 (不应用)", L'P'));
    ExportItem = &OpenMenu.Add(ui::WithAccessKey(L"导出为 Ansible playbook", L'E'));
}

void Form1::BindEvents() {
    Load = [this] { Form_Load(); };
    Unload = [this](bool& cancel) { Form_Unload(cancel); };
    Combo1.Click = [this] { Combo1_Click(); };
    Combo2.Click = [this] { Combo2_Click(); };
    Command1.Click = [this] { Command1_Click(); };
    Text1.MouseDown = [this](int button, int, float, float) { Text1_MouseDown(button); };
    table_.RowPressed = [this](const std::wstring& cellText) { Text1.SetText(cellText); };
    table_.MenuRequested = [this](POINT at) {
        menuService_ = SelectedService();
        FitStateItems();
        MainMenu.ShowAt(at);
    };
    table_.OpenRequested = [this] {
        menuService_ = SelectedService();
        moreinfo0->Click();
    };
    table_.ReloadRequested = [this] { GetServiceList(LastIndex()); };
    // F5 reloads wherever the focus is, while the reload button could.
    KeyPreview = [this](int& key, int shift) {
        if (key == VK_F5 && shift == 0 && Frame2.Enabled() && Command1.Enabled()) {
            key = 0;
            Command1_Click();
        }
        OpenMenuByKey(key, shift);
        if (key == 'F' && shift == kCtrlKey && table_.Frame1.Enabled()) {
            key = 0;
            SearchColumn->Click();
            table_.Text2.SetFocus();
        }
        table_.ChooseSearchColumnByKey(key, shift);
        table_.CloseSearchOnEscape(key);
    };
    CopyRows->Click = [this] { table_.CopyMarkedRows(); };
    ExportListItem->Click = [this] { ExportList(); };
    SearchColumn->Click = [this] { table_.OpenSearch(); };
    // The panel takes a band of its own between the table and the lower panel.
    table_.SearchPanelShown = [this] { Form_Resize(); };
    BindStateActionEvents();
    BindDialogEvents();
    BindProfileEvents();
    BindLayoutEvents();
}

void Form1::GetServiceList(std::int32_t LastIndex, ServiceTable::RefillOrder order) {
    const ui::WaitCursor busy;
    Command3[kSave].SetEnabled(true);
    Command2.SetEnabled(true);
    const KindEntry& kind = ChosenEntry(kKindEntries, Combo1.ListIndex());
    const StateEntry& state = ChosenEntry(kStateEntries, Combo2.ListIndex());
    // The manager keeps a deleted service while a handle to it is open: the
    // followed services are let go first, or one deleted meanwhile is listed.
    if (watch_) watch_->Follow({});
    // The row is kept by its service, not by its place.
    const std::vector<std::wstring> marked = table_.MarkAnchor(LastIndex);
    std::optional<FillFailure> failure;
    {
        // While the rows are read the window paints, and nothing else: the
        // count of rows read shows on the reload button, or on the progress
        // panel of a run that shows it. A close asked for meanwhile ends the
        // reading, the table left as it was, unless a run needs the table.
        ui::Control* display = &Command1;
        if (Frame4.Visible()) display = &Label5[1];
        std::function<bool()> stopAsked;
        if (!work_.Active()) stopAsked = [this] { return CloseAsked(); };
        ReloadWait wait(*display, std::move(stopAsked));
        struct ReadingStopped {};
        try {
            table_.Refill([&](ServiceRecordSink& sink) {
                const FillResult filled =
                    services_.FillSvcLists(sink, kind.RequiredType, kind.TypeMask, state.stateMask, &wait);
                if (filled.stopped) throw ReadingStopped{};  // the lists keep their rows
                failure = filled.failure;
                return static_cast<bool>(filled);
            }, order);
        } catch (const ReadingStopped&) {
            return;  // the close waiting in the queue comes next
        }
    }
    // Said once the read is over, so that the box serves no message in its middle.
    if (failure)
        prompter_.Show({FillFailureText(*failure), kAppTitle, PromptIcon::None, PromptButtons::Ok, 1});

    const int rows = table_.RowCount();
    Command1.SetText(ReloadCaption(L"服务数量  (" + std::to_wstring(rows) + L" 个)"));
    // A row the old table did not have is taken as a row of the new one.
    if (!table_.MarkFirstOf(marked) && marked.empty() && LastIndex < rows) table_.SelectRow(LastIndex);
    ShowEmptyTableLine();
    table_.VScroll1.SetMax(std::max(rows - 1, 0));
    table_.VScroll1.SetMin(0);
    FollowRowsInView();
    // The table keeps the keyboard, unless a filter box is being chosen from.
    if (IsWindowEnabled(Handle()) && IsWindowVisible(Handle()) && !FocusInFilter()) table_.FocusActiveColumn();
}

bool Form1::CloseAsked() const {
    // Looked for only when a press, a key or a posted message is queued:
    // a look answers the messages other threads sent meanwhile (their
    // handlers see the old table, whole), and a moving pointer is no reason.
    if (HIWORD(GetQueueStatus(QS_POSTMESSAGE | QS_MOUSEBUTTON | QS_KEY)) == 0) return false;
    MSG message{};
    const HWND window = Handle();
    if (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) return true;
    if (PeekMessageW(&message, window, WM_CLOSE, WM_CLOSE, PM_NOREMOVE)) return true;
    if (PeekMessageW(&message, window, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_NOREMOVE) &&
        (message.wParam & 0xFFF0) == SC_CLOSE)
        return true;
    // The close box pressed, or Alt+F4.
    if (PeekMessageW(&message, window, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_NOREMOVE) && message.wParam == HTCLOSE)
        return true;
    return PeekMessageW(&message, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE) && message.wParam == VK_F4;
}

void Form1::OpenMenuByKey(int& key, int shift) {
    // On the open button: Shift+F10, the menu key, or Down (with Alt or
    // without) opens its menu below it, as a split button's arrow does.
    if (GetFocus() != Command3[kOpen].Handle() || !Command3[kOpen].Enabled()) return;
    const bool asks = (key == VK_F10 && shift == kShiftKey) || (key == VK_APPS && shift == 0) ||
                      (key == VK_DOWN && (shift == 0 || shift == kAltKey));
    if (!asks) return;
    key = 0;
    RECT button{};
    GetWindowRect(Command3[kOpen].Handle(), &button);
    OpenMenu.ShowAt({button.left, button.bottom});
}

bool Form1::FocusInFilter() const {
    HWND focus = GetFocus();
    return focus && (focus == Combo1.Handle() || focus == Combo2.Handle() || IsChild(Combo1.Handle(), focus) ||
                     IsChild(Combo2.Handle(), focus));
}

void Form1::ReadEveryService() {
    Combo1.SelectQuietly(0);
    Combo2.SelectQuietly(0);
    GetServiceList(-1);
}

void Form1::Combo1_Click() { GetServiceList(-1); }

void Form1::Combo2_Click() { GetServiceList(-1); }

void Form1::Command1_Click() { GetServiceList(LastIndex()); }

void Form1::Text1_MouseDown(int button) {
    if (button == 2 && Text1.SelLength() == 0) Text1.Select(0, static_cast<int>(Text1.Text().size()));
}

}  // namespace varnicle
