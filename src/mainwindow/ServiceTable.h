#pragma once
// The table of services: six column lists under their headers in the frame
// Frame1, kept in step as one table (a 30 ms tick copies scrolls and the
// current row, presses and keys mark one row across all six), sorted by a
// right press on a header, searched by the first letters of a column in the
// search panel, the whole text of a cell shown as its tooltip, and column
// widths dragged at the headers' right edges.
//
// The controls keep their form names and are the window's own: the main
// window lays them out and tests read them back. What the table keeps of
// its own (marked row, active column, search position) is private.
#include "mainwindow/TypeAhead.h"
#include "service/SvcDescription.h"
#include "service/SvcRowSink.h"
#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/Frame.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/ScrollBar.h"
#include "ui/TextBox.h"
#include "ui/Timer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace varnicle {

class ServiceTable {
public:
    // Create the controls on the form at their design places. Three steps,
    // so that the window creates its controls in their design order (which
    // is also their stacking order).
    void CreateTableFrame(ui::Form& form);   // the frame, headers, lists and drag line
    void CreateSearchPanel(ui::Form& form);
    void CreateScrollBars(ui::Form& form);   // and binds the table's events

    // --- rows ---
    // The table keeps one record per row, in the rows' order; the six lists
    // show their texts. Everything that decides reads the records.
    int RowCount() const { return List1[kNameColumn].ListCount(); }
    const std::vector<ServiceRecord>& Records() const noexcept { return records_; }
    const ServiceRecord& Record(int row) const { return records_.at(static_cast<size_t>(row)); }
    std::wstring Cell(int row, int column) const;
    SvcRow Row(int row) const;
    // The row holding this service name, preferring `hint`; -1 when none does.
    int RowOf(const std::wstring& name, int hint = -1) const;
    // The names of the rows in view (a row partly shown included), top down.
    std::vector<std::wstring> NamesInView() const;
    // The row in view holding this service name, or -1.
    int RowInView(const std::wstring& name) const;
    void SetCell(int row, int column, const std::wstring& text);
    // The row's service is in `state` now: its record and its state cell
    // (`text` when given, else the state's own text) say so.
    void SetState(int row, std::int32_t state, const std::wstring& text = {});
    // How a refill orders its rows: the manager's order (any sort ends), or
    // by the sort the headers show, which stays.
    enum class RefillOrder { Manager, KeepSort };
    // `fill` adds records through the sink it is given and says whether they
    // are all there; once it has returned, the table takes them in place of
    // its rows, in `order`. The lists keep their old rows until then (and
    // when `fill` throws). They are painted once, filled.
    void Refill(const std::function<bool(ServiceRecordSink&)>& fill, RefillOrder order = RefillOrder::Manager);
    // Whether the last refill listed every service it set out to.
    bool Complete() const noexcept { return complete_; }

    // --- marks ---
    // The selected row, or -1 when no row counts as selected.
    std::int32_t LastIndex() const;
    // The current row of the name column (the user's row), or -1.
    int CurrentRow() const { return List1[kNameColumn].ListIndex(); }
    // Marks `row` in all six columns (clearing the marked one), as a press does.
    void SelectRow(std::int32_t row) { SelectRow(-1, row); }
    // What a change of rows (a refill, a sort) marks again in place of
    // `row`: its service's name first, then its neighbours' outward (the one
    // above first); nothing for a row the table does not have.
    std::vector<std::wstring> MarkAnchor(std::int32_t row) const;
    // Marks the row of the first of `names` the table holds, as a press
    // does (the one row marked, current in all six, in view); false when it
    // holds none of them.
    bool MarkFirstOf(const std::vector<std::wstring>& names);
    // The keyboard focus to the column used last (pressed or keyed in),
    // unless a column has it.
    void FocusActiveColumn();
    // Marks every row (Ctrl+A); the next mark clears them all.
    void MarkAllRows();
    // Puts the marked rows (every row after Ctrl+A) on the clipboard as a
    // table under the headers' row; false when nothing is marked or the
    // clipboard is held elsewhere.
    bool CopyMarkedRows();
    // The six columns' titles, as the headers show them: the first row of a
    // copy and of an exported list.
    static SvcRow HeaderRow();

    // --- behaviours the window starts ---
    // The 30 ms column synchronisation; runs only while the window is shown.
    void StartSync() { Timer1.SetEnabled(true); }
    void StopSync() { Timer1.SetEnabled(false); }
    // Opens the search panel on the column pressed last.
    void OpenSearch();
    // Esc while the search panel is open and the focus is in it or in the
    // table closes it, as its close button does (the key is then swallowed).
    void CloseSearchOnEscape(int& keyCode);
    // Ctrl+Left and Ctrl+Right while the focus is in the open search panel
    // make the column to the left or right (round) the searched one (the
    // key is then swallowed).
    void ChooseSearchColumnByKey(int& keyCode, int shift);
    // Resets the headers' sort marks (a reload ends any sort).
    void ClearSortMarks();

    // --- events ---
    // A press or release over a column, or a key that marked a row: the cell's text.
    std::function<void(const std::wstring& cellText)> RowPressed;
    // A right press over a row, or Shift+F10 or the menu key on one (then
    // at the row's lower-left corner in its column): where the menu shows.
    std::function<void(POINT screen)> MenuRequested;
    std::function<void()> OpenRequested;                            // Enter or a double-click on a row
    std::function<void()> ReloadRequested;                          // a sort went back to the manager's order
    std::function<void()> ColumnsResized;                           // a header drag changed a width
    std::function<void()> SearchPanelShown;                         // the search panel was shown or hidden
    // The description the manager keeps for a service, read when the
    // pointer comes to its row; a row's tooltip shows it under the cell's
    // text. Unset, the tooltips show the cells alone.
    std::function<SvcDescription(const std::wstring& service)> DescriptionOf;
    // Other rows are in view: a scroll, a refill, a sort or a new height,
    // seen by the synchronisation tick (so only while the window is shown).
    std::function<void()> ViewChanged;

    // Table frame: headers, the six columns and the drag line.
    ui::Frame Frame1;
    std::array<ui::Label, 6> Label1;   // column headers
    std::array<ui::ListBox, 6> List1;  // type, name, description, path, state, start type
    ui::Button Command6;               // drag line of column resizing
    ui::ScrollBar HScroll1;
    ui::ScrollBar VScroll1;            // stands in for the last column's scroll bar
    ui::Timer Timer1;                  // column synchronisation, 30 ms

    // Search panel.
    ui::Frame Frame5;
    ui::TextBox Text2;                 // search text
    static constexpr size_t kDone = 0, kNext = 1;
    std::array<ui::Button, 2> Command7;  // [kDone], [kNext]
    ui::Label Label9;                  // result line
    ui::TextBox Text3;                 // instructions

    // Places each column after its left neighbour and each header over its column.
    void ApplyColumnGeometry();
    // A header's own caption (without the sort's arrow).
    static std::wstring HeaderCaption(size_t column);

private:
    friend struct ServiceTableTestSeam;

    void BindEvents();
    // Clears the flags of the marked row, flags `row` in every column but
    // `skipColumn` (-1: none) and remembers it; a negative row changes nothing.
    void SelectRow(int skipColumn, std::int32_t row);
    // The row of a column at a height (twips) within it, or -1 below the last row.
    std::int32_t RowAtPointer(const ui::ListBox& column, float y) const;
    // Sets the column's tooltip to the text of the row at `y` (or to
    // `defaultTip` below the last row) and returns that text (or nothing).
    std::wstring SetRowTip(ui::ListBox& column, float y, const std::wstring& defaultTip);
    // The tooltip's description lines for the service of `row` (nothing for
    // a service without one), read once while the pointer stays on its row.
    const std::wstring& DescriptionTip(int row);

    // ColumnSync.cpp
    void Timer1_Tick();
    void SyncColumns();
    void List1_MouseDown(int index, int button, float x, float y);
    void List1_MouseUp(int index, float y);
    void List1_KeyDown(int index, int& keyCode, int shift);
    void List1_DblClick(int index);
    // TypeAhead.cpp: a typed character finds a service by its name.
    void List1_KeyPress(int index, wchar_t& key);
    // Marks the column's current row in all six columns and puts its cell
    // into the detail box, as a press on it does (after a key moved it).
    void MarkCurrentRow(int index);
    // Gives the other five columns this column's top row.
    void AlignTopsWith(int index);
    void VScroll1_Change();
    // RowTips.cpp
    void List1_MouseMove(int index, float y);
    void PopUpRowMenu(int index, int button, float x, float y);
    // The menu asked for from the keyboard: at the column's current row,
    // marked first in all six.
    void PopUpRowMenuAtCurrentRow(int index);
    // ColumnSort.cpp
    void Label1_MouseDown(int index, int button, float x);
    void SortColumns(int column);
    // ServiceSearch.cpp
    void Command7_Click(size_t index);
    // The panel's caption names the searched column.
    void ShowSearchColumn();
    void FindRow(std::int32_t start);
    // ColumnWidths.cpp
    // Whether `x` (twips) lies in the header's right edge, which the left button drags.
    static bool InDragEdge(const ui::Label& header, float x);
    void Label1_MouseMove(int index, int button, float x);
    void EndHeaderDrag(float x);

    // ColumnSort.cpp holds the refill that keeps a sort; this one ends it.
    void RefillInManagerOrder(const std::function<bool(ServiceRecordSink&)>& fill);
    // Replaces the rows with `records`, in their order (lists redrawn once).
    void ShowRecords(std::vector<ServiceRecord> records);

    std::vector<ServiceRecord> records_;  // one per row, in the rows' order
    std::int32_t activeColumn_ = 0;  // the column pressed last; the search looks in it
    std::int32_t markedRow_ = 0;     // the row whose flags the next mark clears
    std::int32_t searchFrom_ = 0;    // row of the last match; the next search starts after it
    bool complete_ = true;
    bool allMarked_ = false;         // every row carries its flag (Ctrl+A)
    // What was typed to find a service; a pause of a second (or of the
    // double-click time, when longer) starts a new text.
    TypeAhead typeAhead_{std::max<UINT>(GetDoubleClickTime(), 1000)};
    int typeAheadColumn_ = -1;       // the column typed in last

    // What decides the rows in view; `rewrites` counts refills and sorts.
    struct View {
        int top = -1, rows = 0, count = 0;
        unsigned rewrites = 0;
        bool operator==(const View&) const = default;
    };
    View CurrentView() const;
    // Rows the name column's height holds, a partly shown one included.
    int RowsPerView() const;
    // The first row in view and how many rows in view there are.
    std::pair<int, int> ViewRange() const;
    View lastView_;
    unsigned rewrites_ = 0;

    // The service under the pointer and its description lines (RowTips.cpp).
    std::wstring tipService_;
    std::wstring tipDescription_;
};

}  // namespace varnicle
