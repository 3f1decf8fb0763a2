// The six column lists kept in step as one table: a 30 ms tick copies the
// position one column took by itself to the other five (and tells when other
// rows came into view), and presses and keys mark one row across all six:
// a key's row is the one the list itself moved to.
#include "mainwindow/ServiceTable.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace varnicle {
namespace {

using Positions = std::array<int, 6>;

// The column whose value the others should take: none when the average
// equals column 0 (nothing moved, or two moves cancel out), else the first
// column whose value no other column shares.
int SyncSource(const Positions& values) {
    const long long sum = std::accumulate(values.begin(), values.end(), 0LL);
    if (static_cast<double>(sum) / 6.0 == static_cast<double>(values[0])) return -1;
    for (int c = 0; c < 6; ++c) {
        if (std::count(values.begin(), values.end(), values[c]) == 1) return c;
    }
    return -1;
}

}  // namespace

void ServiceTable::Timer1_Tick() {
    SyncColumns();
    // After the copy: the name column then shows what all six show.
    if (const View view = CurrentView(); view != lastView_) {
        lastView_ = view;
        if (ViewChanged) ViewChanged();
    }
}

void ServiceTable::SyncColumns() {
    Positions tops{};
    Positions currents{};
    for (size_t c = 0; c < 6; ++c) {
        tops[c] = List1[static_cast<size_t>(c)].TopIndex();
        currents[c] = List1[static_cast<size_t>(c)].ListIndex();
    }
    // A column that lacks the source's row means the table fell apart; the
    // tick stops for good rather than fight it every 30 ms.
    const auto fail = [this] { Timer1.SetEnabled(false); };

    if (const int source = SyncSource(tops); source >= 0) {
        const int top = tops[source];
        for (int c = 0; c < 6; ++c) {
            if (c == source) continue;
            if (top < 0 || (top > 0 && top >= List1[static_cast<size_t>(c)].ListCount())) return fail();
            List1[static_cast<size_t>(c)].SetTopIndex(top);
            tops[static_cast<size_t>(c)] = top;
        }
    }
    if (const int source = SyncSource(currents); source >= 0) {
        const int row = currents[source];
        for (int c = 0; c < 6; ++c) {
            if (c == source) continue;
            if (row < -1 || row >= List1[static_cast<size_t>(c)].ListCount()) return fail();
            List1[static_cast<size_t>(c)].SetListIndex(row);
            // Moving the caret scrolls it into view: the top row copied above wins.
            if (List1[static_cast<size_t>(c)].TopIndex() != tops[c]) List1[static_cast<size_t>(c)].SetTopIndex(tops[c]);
        }
    }
}

void ServiceTable::SelectRow(int skipColumn, std::int32_t row) {
    if (row < 0) return;
    if (allMarked_) {
        // After Ctrl+A every row carries a flag: a new mark clears them all.
        for (auto& column : List1) column.SetAllSelected(false);
        allMarked_ = false;
    }
    // A row that no longer exists (after a reload) is skipped by the list.
    for (auto& column : List1) column.SetSelected(markedRow_, false);
    for (int c = 0; c < 6; ++c) {
        if (c != skipColumn) List1[static_cast<size_t>(c)].SetSelected(row, true);
    }
    markedRow_ = row;
}

std::int32_t ServiceTable::RowAtPointer(const ui::ListBox& column, float y) const {
    // The list's own row height (a line of its font plus 30 twips), so the
    // row found is the row painted under the pointer.
    const auto q = static_cast<std::int32_t>(std::lround(y)) / column.ItemHeight();
    const std::int32_t r = q + column.TopIndex();
    return r < column.ListCount() ? r : -1;
}

void ServiceTable::List1_MouseDown(int index, int button, float x, float y) {
    ui::ListBox& column = List1[static_cast<size_t>(index)];
    if (RowPressed) RowPressed(SetRowTip(column, y, L""));
    SelectRow(-1, RowAtPointer(column, y));
    activeColumn_ = index;
    if (Frame5.Visible()) ShowSearchColumn();  // the next search looks in this column
    PopUpRowMenu(index, button, x, y);
}

void ServiceTable::List1_MouseUp(int index, float y) {
    ui::ListBox& column = List1[static_cast<size_t>(index)];
    if (RowPressed) RowPressed(SetRowTip(column, y, L""));
    SelectRow(-1, RowAtPointer(column, y));
}

void ServiceTable::List1_KeyDown(int index, int& keyCode, int shift) {
    constexpr int kShift = 1, kCtrl = 2, kAlt = 4;
    // A column used from the keyboard is the column used last, as a pressed one is.
    if (activeColumn_ != index) {
        activeColumn_ = index;
        if (Frame5.Visible()) ShowSearchColumn();
    }
    if ((keyCode == VK_RETURN && shift == 0) || keyCode == VK_APPS || (keyCode == VK_F10 && shift == kShift)) {
        const bool opens = keyCode == VK_RETURN;
        keyCode = 0;
        if (opens) {
            // The row the list is on, marked in all six first (after Ctrl+A
            // too), as a press on it does.
            if (List1[static_cast<size_t>(index)].ListIndex() < 0) return;
            MarkCurrentRow(index);
            if (OpenRequested) OpenRequested();
        } else {
            PopUpRowMenuAtCurrentRow(index);
        }
        return;
    }
    if (shift & kAlt) return;  // the list itself moves nothing on Alt keys
    if (shift == kCtrl && (keyCode == 'A' || keyCode == 'C')) {
        if (keyCode == 'A')
            MarkAllRows();
        else
            CopyMarkedRows();
        keyCode = 0;  // the list does nothing more with it
        return;
    }
    if (keyCode == VK_SPACE) {
        // The list's own Space flips the flag of its current row in this
        // column alone; here it marks that row across the table instead.
        keyCode = 0;
        MarkCurrentRow(index);
        return;
    }
    // Any other row the key moves to is marked once the list has moved
    // there (MarkCurrentRow, on the list's KeyMoved).
    if (keyCode == VK_LEFT) HScroll1.SetValue(std::max(HScroll1.Value() - 100, HScroll1.Min()));
    if (keyCode == VK_RIGHT) HScroll1.SetValue(std::min(HScroll1.Value() + 100, HScroll1.Max()));
    AlignTopsWith(index);
}

void ServiceTable::List1_DblClick(int index) {
    // The presses before it marked the row under the pointer; below the
    // last row there is none to open.
    const ui::ListBox& column = List1[static_cast<size_t>(index)];
    const DWORD at = GetMessagePos();
    POINT pointer{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
    ScreenToClient(column.Handle(), &pointer);
    if (RowAtPointer(column, ui::PixelsToTwipsF(pointer.y, column.Dpi())) < 0) return;
    if (OpenRequested) OpenRequested();
}

void ServiceTable::MarkCurrentRow(int index) {
    const ui::ListBox& column = List1[static_cast<size_t>(index)];
    const int row = column.ListIndex();
    if (row < 0) return;
    if (RowPressed) RowPressed(column.List(row));
    SelectRow(-1, row);
    // After the flags, which scroll their rows into view each by itself.
    AlignTopsWith(index);
}

void ServiceTable::AlignTopsWith(int index) {
    const int top = List1[static_cast<size_t>(index)].TopIndex();
    for (int c = 0; c < 6; ++c) {
        if (c != index) List1[static_cast<size_t>(c)].SetTopIndex(top);
    }
}

void ServiceTable::VScroll1_Change() { List1[5].SetTopIndex(VScroll1.Value()); }

}  // namespace varnicle
