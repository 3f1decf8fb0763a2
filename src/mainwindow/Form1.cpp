#include "mainwindow/Form1.h"

#include "mainwindow/ListRowSink.h"
#include "mainwindow/ServiceFilters.h"
#include "platform/AppInfo.h"
#include "ui/RedrawScope.h"
#include "ui/WaitCursor.h"

#include <algorithm>
#include <numeric>

namespace varnicle {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);

struct ColumnPlace {
    const wchar_t* header;
    ui::TwipsRect headerRect;
    ui::TwipsRect listRect;
};

constexpr ColumnPlace kColumns[6] = {
    {L"服务类型", {90, 180, 1860, 255}, {90, 390, 2130, 2370}},
    {L"服务名称", {1935, 180, 2175, 255}, {1935, 390, 2430, 2370}},
    {L"服务描述", {4095, 180, 3135, 255}, {4095, 390, 3405, 2370}},
    {L"服务路径", {7215, 180, 2070, 255}, {7215, 390, 2325, 2370}},
    {L"服务状态", {9270, 180, 1245, 255}, {9270, 390, 1545, 2370}},
    {L"服务启动", {10500, 180, 1230, 255}, {10500, 390, 1245, 2370}},
};

constexpr const wchar_t* kKindEntries[] = {
    L"全部服务",       L"全部服务驱动",       L"全部 Win 32 服务", L"内核模块驱动服务",
    L"文件系统驱动服务", L"适配器服务",         L"驱动服务",         L"Win32 进程服务",
    L"Win32 共享进程服务", L"互动进程服务",     L"互动共享服务",
};
constexpr const wchar_t* kStateEntries[] = {L"全部状态", L"运行状态", L"停止状态"};
constexpr const wchar_t* kActionEntries[] = {L"启动服务", L"停止服务", L"暂停服务", L"恢复服务", L"卸载服务"};

const ui::FontSpec kHeaderFont{L"宋体", 9.0f, false, false};

}  // namespace

std::wstring MainWindowCaption() {
    return std::wstring(kAppTitle) + L"    (" + kMakerBlogName + L":" + kMakerWebAddress + L")";
}

Form1::Form1(NTServiceControl& services, Prompter& prompter) : services_(services), prompter_(prompter) {}

void Form1::Create() {
    ui::Form::Create(MainWindowCaption(), 11880, 5790, /*maximizeBox=*/false);
    CreateTableFrame();
    CreateControlFrame();
    CreateProgressPanel();
    CreateSearchPanel();
    CreateWindowControls();
    BindEvents();
}

void Form1::CreateTableFrame() {
    Frame1.Create(*this, {0, 0, 11880, 3435});
    for (size_t i = 0; i < 6; ++i) {
        ui::Label& header = Label1[i];
        header.Create(Frame1, kColumns[i].headerRect, kColumns[i].header);
        header.SetBorder(true);
        header.SetFont(kHeaderFont);
        header.SetMousePointer(ui::MousePointer::SizeWE);
        header.SetToolTipText(L"Right Click to Sort");
        header.SetAlignment(i == 5 ? ui::Alignment::Left : ui::Alignment::Center);
    }
    for (size_t i = 0; i < 6; ++i) {
        ui::ListBox& column = List1[i];
        column.Create(Frame1, kColumns[i].listRect);
        column.SetBackColor(kWhite);
        column.SetForeColor(kBlack);
    }
    Command6.Create(Frame1, {-30, 180, 60, 3210});
    Command6.SetBackColor(kBlack);
    Command6.SetVisible(false);
}

void Form1::CreateControlFrame() {
    Frame2.Create(*this, {0, 3765, 11880, 930});
    Combo1.Create(Frame2, {75, 180, 3015, 315}, L"全部服务");
    for (const wchar_t* entry : kKindEntries) Combo1.AddItem(entry);
    Command1.Create(Frame2, {3135, 180, 2175, 315}, L"读取服务");
    Text1.Create(Frame2, {5370, 195, 4965, 285}, {.alignment = ui::Alignment::Center});
    Text1.SetBackColor(GetSysColor(COLOR_BTNFACE));
    Combo2.Create(Frame2, {10380, 180, 1455, 315}, L"全部状态");
    for (const wchar_t* entry : kStateEntries) Combo2.AddItem(entry);
    Combo3.Create(Frame2, {75, 555, 1590, 315}, L"启动服务");
    for (const wchar_t* entry : kActionEntries) Combo3.AddItem(entry);
    Command2.Create(Frame2, {1665, 555, 1395, 315}, L"启动服务");
    Command3[0].Create(Frame2, {3135, 555, 2175, 315}, L"保存当前服务设置");
    Combo4.Create(Frame2, {5310, 555, 2130, 315}, L"CurrentConfiguration.ini");
    Command3[1].Create(Frame2, {7440, 555, 2355, 315}, L"打开服务文件");
}

void Form1::CreateProgressPanel() {
    Frame4.Create(*this, {4035, 4695, 3810, 1185}, L"请稍后...");
    Command5.Create(Frame4, {2955, 795, 780, 300}, L"取消");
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

void Form1::CreateSearchPanel() {
    Frame5.Create(*this, {7890, 4695, 7275, 930}, L"搜索服务");
    Text2.Create(Frame5, {45, 195, 2985, 315});
    Command7[1].Create(Frame5, {3060, 165, 840, 345}, L"下一个");
    Command7[0].Create(Frame5, {3060, 555, 840, 330}, L"完成");
    Label9.Create(Frame5, {45, 540, 2430, 255});
    Text3.Create(Frame5, {3960, 135, 3225, 720},
                 {.multiLine = true, .border = false, .alignment = ui::Alignment::Center, .readOnly = true},
                 L"请输入你要搜索的相关服务\r\n输入相关服务头一个字母即可搜索出相关服务关联\r\n");
    Text3.SetBackColor(GetSysColor(COLOR_BTNFACE));
    Text3.SetEnabled(false);
    Frame5.SetVisible(false);
}

void Form1::CreateWindowControls() {
    HScroll1.Create(*this, {0, 3450, 11865, 240}, ui::Orientation::Horizontal);
    HScroll1.SetMin(0);
    HScroll1.SetMax(0);
    HScroll1.SetSmallChange(100);
    HScroll1.SetLargeChange(5000);
    VScroll1.Create(*this, {60, 5085, 240, 495}, ui::Orientation::Vertical);
    VScroll1.SetVisible(false);

    Timer1.SetInterval(30);
    Timer1.SetEnabled(true);
    Timer2.SetInterval(1000);
    Timer2.SetEnabled(false);

    MainMenu.Create(*this);
    moreinfo0 = &MainMenu.Add(L"属性及设置");
    ChgSets0 = &MainMenu.Add(L"设置");
    CState = &MainMenu.Add(L"服务状态");
    for (size_t i = 0; i < Cserv.size(); ++i) Cserv[i] = &CState->Add(kActionEntries[i]);
    SearchColumn = &MainMenu.Add(L"搜索服务");
}

void Form1::BindEvents() {
    BindStartUpEvents();
    Combo1.Click = [this] { Combo1_Click(); };
    Combo2.Click = [this] { Combo2_Click(); };
    Command1.Click = [this] { Command1_Click(); };
    BindStateActionEvents();
    BindDialogEvents();
    BindProfileEvents();
    BindSyncEvents(); BindRowTipEvents(); BindSortEvents(); BindSearchEvents(); BindLayoutEvents();
}

void Form1::GetServiceList(std::int32_t LastIndex) {
    const ui::WaitCursor busy;
    // A shown list repaints itself after every added row unless told not
    // to: the lists are painted once, filled.
    const ui::RedrawScope quiet(List1);
    Command3[0].SetEnabled(true);
    Command2.SetEnabled(true);
    ClearSortMarks();  // a reload ends any sort
    for (auto& column : List1) column.Clear();
    const std::int32_t stateMask = StateMaskFor(Combo2.ListIndex());
    const KindFilter kind = KindFilterFor(Combo1.ListIndex());

    ListRowSink sink(List1);
    services_.FillSvcLists(sink, kind.RequiredType, kind.TypeMask, stateMask);

    Command1.SetText(L"服务数量  (" + std::to_wstring(List1[1].ListCount()) + L" 个)");
    if (LastIndex >= 0 && LastIndex < List1[0].ListCount())
        for (auto& column : List1) column.SetSelected(LastIndex, true);
    VScroll1.SetMax(std::max(List1[0].ListCount() - 1, 0));
    VScroll1.SetMin(0);
    if (IsWindowEnabled(Handle()) && IsWindowVisible(Handle())) Command1.SetFocus();
}

std::int32_t Form1::LastIndex() const {
    const int marked = std::accumulate(List1.begin(), List1.end(), 0, [](int sum, const ui::ListBox& column) {
        return sum + column.SelectedCount();
    });
    if (List1[1].ListIndex() == -1 || marked < 5) return -1;
    return List1[0].ListIndex();
}

void Form1::Combo1_Click() { GetServiceList(-1); }

void Form1::Combo2_Click() { GetServiceList(-1); }

void Form1::Command1_Click() { GetServiceList(LastIndex()); }

}  // namespace varnicle
