/*
 * Builds the service table out of six list boxes side by side, one per column, along with its
 * headers, search panel and scroll bars, and connects their events to the handlers. A row exists
 * only as the same index in all six lists and in records_, so whatever changes the rows has to
 * change them together. A refill collects the records first and then passes them to ShowRecords,
 * which replaces the records and all the cells. Row numbers change with a refill, so a place in
 * the table is carried across it as names: MarkAnchor takes them before and MarkFirstOf looks them
 * up after. Lookups by name and the visible range go by the name column, which stands for the
 * whole table.
 */
#include "mainwindow/ServiceTable.h"

#include "mainwindow/RowsText.h"
#include "service/SvcCodes.h"
#include "ui/AccessKeys.h"
#include "ui/Clipboard.h"
#include "ui/RedrawScope.h"

#include <algorithm>
#include <numeric>

namespace varnicle {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Where one column's header and list stand inside Frame1, in twips as left, top, width and height.
// A list may reach past the start of the next one: the first ends at 90 + 2130 = 2220, while the
// second starts at 1935.
struct ColumnPlace {
    const wchar_t* header;
    ui::TwipsRect headerRect;
    ui::TwipsRect listRect;
};

// The position in this array is the column number used for Label1, List1 and the cells of an
// SvcRow, so a reordering here must be matched wherever a column number is used.
constexpr ColumnPlace kColumns[6] = {
    {L"服务类型", {90, 180, 1860, 255}, {90, 390, 2130, 2370}},
    {L"服务名称", {1935, 180, 2175, 255}, {1935, 390, 2430, 2370}},
    {L"服务描述", {4095, 180, 3135, 255}, {4095, 390, 3405, 2370}},
    {L"服务路径", {7215, 180, 2070, 255}, {7215, 390, 2325, 2370}},
    {L"服务状态", {9270, 180, 1245, 255}, {9270, 390, 1545, 2370}},
    {L"服务启动", {10500, 180, 1230, 255}, {10500, 390, 1245, 2370}},
};

const ui::FontSpec kHeaderFont{L"宋体", 9.0f, false, false};

// Keeps the records of a read until they are all in.
struct RecordCollector final : ServiceRecordSink {
    void Add(const ServiceRecord& record) override { records.push_back(record); }
    std::vector<ServiceRecord> records;
};

}  // namespace

void ServiceTable::CreateTableFrame(ui::Form& form) {
    Frame1.Create(form, {0, 0, 11880, 3435});
    for (size_t i = 0; i < 6; ++i) {
        ui::Label& header = Label1[i];
        header.Create(Frame1, kColumns[i].headerRect, kColumns[i].header);
        header.SetBorder(true);
        header.SetFont(kHeaderFont);
        header.SetMousePointer(ui::MousePointer::SizeWE);
        header.SetToolTipText(L"单击排序 (右键: 升序, 降序, 原顺序)");
        header.SetAlignment(i == 5 ? ui::Alignment::Left : ui::Alignment::Center);
    }
    for (size_t i = 0; i < 6; ++i) {
        ui::ListBox& column = List1[i];
        column.Create(Frame1, kColumns[i].listRect);
        column.SetBackColor(kWhite);
        column.SetForeColor(kBlack);
    }
    // The six columns are one stop of the Tab order.
    form.Navigation().AddGroup({&List1[0], &List1[1], &List1[2], &List1[3], &List1[4], &List1[5]});
    // The bar is 60 twips wide, so a left of -30 centres it on x = 0.
    Command6.Create(Frame1, {-30, 180, 60, 3210});
    Command6.SetBackColor(kBlack);
    Command6.SetVisible(false);
}

void ServiceTable::CreateSearchPanel(ui::Form& form) {
    // The panel's caption names the search text box (its access key focuses it).
    Frame5.Create(form, {7890, 4695, 7275, 930}, ui::WithAccessKey(L"搜索服务", L'F'));
    Text2.Create(Frame5, {45, 195, 2985, 315});
    Command7[kNext].Create(Frame5, {3060, 165, 840, 345}, ui::WithAccessKey(L"下一个", L'N'));
    Command7[kDone].Create(Frame5, {3060, 555, 840, 330}, ui::WithAccessKey(L"完成", L'D'));
    Label9.Create(Frame5, {45, 540, 2430, 255});
    Text3.Create(Frame5, {3960, 135, 3225, 720},
                 {.multiLine = true, .border = false, .alignment = ui::Alignment::Center, .readOnly = true},
                 L"请输入你要搜索的相关服务\r\n输入相关服务头一个字母即可搜索出相关服务关联\r\n");
    // The hint text is a disabled, borderless text box in the button face colour, so that it looks
    // like part of the panel and takes no focus.
    Text3.SetBackColor(GetSysColor(COLOR_BTNFACE));
    Text3.SetEnabled(false);
    Frame5.SetVisible(false);
}

void ServiceTable::CreateScrollBars(ui::Form& form) {
    HScroll1.Create(form, {0, 3450, 11865, 240}, ui::Orientation::Horizontal);
    // With both ends at 0 there is nothing to scroll until a larger maximum is set.
    HScroll1.SetMin(0);
    HScroll1.SetMax(0);
    HScroll1.SetSmallChange(100);
    HScroll1.SetLargeChange(5000);
    VScroll1.Create(form, {60, 5085, 240, 495}, ui::Orientation::Vertical);
    VScroll1.SetVisible(false);
    Timer1.SetInterval(30);
    Timer1.SetEnabled(false);
    BindEvents();
}

// The handlers capture this, so the table must stay at its address for as long as its controls can
// raise events. The column number is captured by value, because the loop variable is gone when
// they run.
void ServiceTable::BindEvents() {
    Timer1.Tick = [this] { Timer1_Tick(); };
    for (int i = 0; i < 6; ++i) {
        ui::ListBox& column = List1[static_cast<size_t>(i)];
        column.MouseDown = [this, i](int button, int, float x, float y) { List1_MouseDown(i, button, x, y); };
        column.MouseUp = [this, i](int, int, float, float y) { List1_MouseUp(i, y); };
        column.KeyDown = [this, i](int& keyCode, int shift) { List1_KeyDown(i, keyCode, shift); };
        column.KeyMoved = [this, i] { MarkCurrentRow(i); };
        column.KeyPress = [this, i](wchar_t& key) { List1_KeyPress(i, key); };
        column.DblClick = [this, i] { List1_DblClick(i); };
        column.MouseMove = [this, i](int, int, float, float y) { List1_MouseMove(i, y); };
        ui::Label& header = Label1[static_cast<size_t>(i)];
        header.MouseDown = [this, i](int button, int, float x, float) { Label1_MouseDown(i, button, x); };
        header.MouseMove = [this, i](int button, int, float x, float) { Label1_MouseMove(i, button, x); };
        header.MouseUp = [this](int, int, float x, float) { EndHeaderDrag(x); };
        // The second of two quick clicks comes as a double-click: it sorts as a click does.
        header.DblClick = [this, i] {
            const DWORD at = GetMessagePos();
            // The message position packs two signed 16-bit screen coordinates. The cast to short
            // keeps those left of or above the primary monitor negative: 0xFFF6 becomes -10, not
            // 65526.
            POINT pointer{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
            ui::Label& pressed = Label1[static_cast<size_t>(i)];
            ScreenToClient(pressed.Handle(), &pointer);
            Label1_MouseDown(i, 1, ui::PixelsToTwipsF(pointer.x, pressed.Dpi()));
        };
    }
    VScroll1.Change = [this] { VScroll1_Change(); };
    VScroll1.Scroll = [this] { VScroll1_Change(); };
    // Each edit searches afresh from -1, while the next button goes on from the row last found.
    Text2.Change = [this] { FindRow(-1); };
    for (size_t i = 0; i < Command7.size(); ++i) Command7[i].Click = [this, i] { Command7_Click(i); };
}

std::wstring ServiceTable::HeaderCaption(size_t column) { return kColumns[column].header; }

std::wstring ServiceTable::Cell(int row, int column) const { return List1[static_cast<size_t>(column)].List(row); }

SvcRow ServiceTable::Row(int row) const {
    SvcRow cells;
    for (size_t c = 0; c < cells.size(); ++c) cells[c] = List1[c].List(row);
    return cells;
}

// Tries the hint first and scans from the top only when that row is out of range or holds another
// name, so an outdated hint costs time but never gives a wrong row. Names must match exactly, case
// included; -1 means not found.
int ServiceTable::RowOf(const std::wstring& name, int hint) const {
    const ui::ListBox& names = List1[kNameColumn];
    if (hint >= 0 && hint < names.ListCount() && names.List(hint) == name) return hint;
    for (int row = 0; row < names.ListCount(); ++row)
        if (names.List(row) == name) return row;
    return -1;
}

// Rounds up so that a partly visible last row counts: a height of 100 with items of 16 gives (100
// + 15) / 16 = 7. The minimum item height of 1 prevents a division by zero.
int ServiceTable::RowsPerView() const {
    const ui::ListBox& names = List1[kNameColumn];
    const int itemHeight = std::max(names.ItemHeight(), 1);
    return (names.Height() + itemHeight - 1) / itemHeight;
}

std::pair<int, int> ServiceTable::ViewRange() const {
    const int top = std::max(List1[kNameColumn].TopIndex(), 0);
    // Near the end fewer rows remain than fit: with 50 rows, top 46 and 7 per view, the count is
    // 4. An empty table gives 0.
    return {top, std::clamp(RowCount() - top, 0, RowsPerView())};
}

std::vector<std::wstring> ServiceTable::NamesInView() const {
    const auto [top, rows] = ViewRange();
    std::vector<std::wstring> names;
    names.reserve(static_cast<size_t>(rows));
    for (int row = top; row < top + rows; ++row) names.push_back(List1[kNameColumn].List(row));
    return names;
}

// Unlike RowOf, this also gives -1 for a service that is in the table but scrolled out of view.
int ServiceTable::RowInView(const std::wstring& name) const {
    const auto [top, rows] = ViewRange();
    for (int row = top; row < top + rows; ++row)
        if (List1[kNameColumn].List(row) == name) return row;
    return -1;
}

// The rewrite count makes two views differ when the rows were replaced in between, even if top,
// height and row count are the same.
ServiceTable::View ServiceTable::CurrentView() const {
    return {List1[kNameColumn].TopIndex(), RowsPerView(), RowCount(), rewrites_};
}

void ServiceTable::SetCell(int row, int column, const std::wstring& text) {
    List1[static_cast<size_t>(column)].SetList(row, text);
}

// A given text replaces only what the cell shows; the record still takes the numeric state. A row
// outside the table is ignored, so a failed lookup's -1 may be passed straight in.
void ServiceTable::SetState(int row, std::int32_t state, const std::wstring& text) {
    if (row < 0 || row >= RowCount()) return;
    records_[static_cast<size_t>(row)].state = state;
    const std::wstring shown = text.empty() ? SvcStateText(state) : text;
    // Rewriting a cell repaints its row: only a changed text is written.
    if (Cell(row, kStateColumn) != shown) SetCell(row, kStateColumn, shown);
}

void ServiceTable::RefillInManagerOrder(const std::function<bool(ServiceRecordSink&)>& fill) {
    // Every service is read before the lists change: until then they keep
    // their old rows (and paint them, should the window need painting
    // meanwhile), and a failed read leaves them as they were.
    RecordCollector collected;
    const bool complete = fill(collected);
    // The new rows come in the order they were read, so an earlier sort mark or mark-all no longer
    // describes them.
    ClearSortMarks();
    allMarked_ = false;
    ShowRecords(std::move(collected.records));
    complete_ = complete;
}

void ServiceTable::ShowRecords(std::vector<ServiceRecord> records) {
    // A shown list repaints itself after every added row unless told not
    // to: the lists are painted once, filled. The lists are filled one
    // after the other (a list box adds faster in a run); nothing runs in
    // between, so no handler sees them unequal.
    const ui::RedrawScope quiet(List1);
    ++rewrites_;
    records_ = std::move(records);
    std::vector<SvcRow> rows(records_.size());
    // Each record is turned into its six texts once, before the column-by-column filling below.
    std::transform(records_.begin(), records_.end(), rows.begin(), RowTexts);
    for (size_t c = 0; c < List1.size(); ++c) {
        List1[c].Clear();
        for (const SvcRow& row : rows) List1[c].AddItem(row[c]);
    }
}

// The row counts as chosen only if the name column has a current row and the six lists together
// hold at least 5 marks. One row marked right across gives 6; a mark in a single column gives 1
// and the result is -1.
std::int32_t ServiceTable::LastIndex() const {
    const int marked = std::accumulate(List1.begin(), List1.end(), 0, [](int sum, const ui::ListBox& column) {
        return sum + column.SelectedCount();
    });
    if (List1[kNameColumn].ListIndex() == -1 || marked < 5) return -1;
    return List1[kTypeColumn].ListIndex();
}

void ServiceTable::MarkAllRows() {
    for (auto& column : List1) column.SetAllSelected(true);
    // An empty table has nothing to mark, so it does not count as all marked.
    allMarked_ = RowCount() > 0;
}

// The marks of the name column decide which rows are copied. With none marked the clipboard is
// left alone and the result is false, which is why the header row is added only after that check.
bool ServiceTable::CopyMarkedRows() {
    std::vector<SvcRow> rows;
    const ui::ListBox& names = List1[kNameColumn];
    for (int row = 0; row < names.ListCount(); ++row)
        if (names.Selected(row)) rows.push_back(Row(row));
    if (rows.empty()) return false;
    rows.insert(rows.begin(), HeaderRow());
    return ui::SetClipboardText(Frame1.Handle(), RowsAsText(rows));
}

SvcRow ServiceTable::HeaderRow() {
    SvcRow header;
    for (size_t c = 0; c < header.size(); ++c) header[c] = kColumns[c].header;
    return header;
}

// Lists the row's own name, then its neighbours by growing distance, the one above before the one
// below. Row 5 of 8 gives rows 5, 4, 6, 3, 7, 2, 1, 0. A row outside the table gives an empty
// list.
std::vector<std::wstring> ServiceTable::MarkAnchor(std::int32_t row) const {
    std::vector<std::wstring> names;
    const int count = RowCount();
    if (row < 0 || row >= count) return names;
    // Enough neighbours for the services a reload may have taken away around it.
    constexpr int kNeighbours = 32;
    names.push_back(Cell(row, kNameColumn));
    for (int step = 1; step <= kNeighbours; ++step) {
        if (row - step >= 0) names.push_back(Cell(row - step, kNameColumn));
        if (row + step < count) names.push_back(Cell(row + step, kNameColumn));
    }
    return names;
}

// The order of the names is their priority: the first one still in the table is marked. If none is
// left, the selection stays untouched and the result is false.
bool ServiceTable::MarkFirstOf(const std::vector<std::wstring>& names) {
    for (const std::wstring& name : names) {
        const int row = RowOf(name);
        if (row < 0) continue;
        SelectRow(-1, row);
        // Each list scrolled its flag into view by itself: the name column's top is the table's.
        AlignTopsWith(kNameColumn);
        return true;
    }
    return false;
}

void ServiceTable::FocusActiveColumn() {
    HWND focus = GetFocus();
    if (std::any_of(List1.begin(), List1.end(), [focus](const ui::ListBox& column) { return column.Handle() == focus; }))
        return;  // already in the table
    List1[static_cast<size_t>(activeColumn_)].SetFocus();
}

}  // namespace varnicle
