// The whole text of the cell under the pointer, and the description the
// manager keeps for its service: as the column's tooltip while the pointer
// moves, the cell to the window on a press or release; and the context menu
// asked for on a right press over a row, or from the keyboard on the
// current row.
#include "mainwindow/ServiceTable.h"

#include "ui/TextWrap.h"

#include <algorithm>
#include <cmath>

namespace varnicle {
namespace {

// A description in lines of about forty Chinese characters (well inside the
// tooltip's width at any scale), shortened after a dozen lines: the dialog
// shows it whole.
constexpr int kTipColumns = 80;
constexpr int kTipLines = 12;

}  // namespace

const std::wstring& ServiceTable::DescriptionTip(int row) {
    const std::wstring service = row >= 0 ? List1[kNameColumn].List(row) : std::wstring();
    if (service == tipService_) return tipDescription_;
    tipService_ = service;
    tipDescription_.clear();
    // One round trip to the manager per row the pointer comes to, none
    // while it moves within the row.
    if (!service.empty() && DescriptionOf) {
        const SvcDescription description = DescriptionOf(service);
        if (description.ResultCode != 0 || !description.Text.empty())
            tipDescription_ = ui::WrapText(L"说明: " + DescriptionText(description), kTipColumns, kTipLines);
    }
    return tipDescription_;
}

std::wstring ServiceTable::SetRowTip(ui::ListBox& column, float y, const std::wstring& defaultTip) {
    const std::int32_t row = RowAtPointer(column, y);
    std::wstring text;
    std::wstring tip = defaultTip;
    if (row >= 0) {
        text = column.List(row);
        tip = text + L" (单击右键查询属性及设置)";
        if (const std::wstring& description = DescriptionTip(row); !description.empty())
            tip += L"\r\n" + description;
    } else {
        DescriptionTip(-1);  // the next row the pointer comes to is read afresh
    }
    // The pointer moves far more often than it changes rows.
    if (tip != column.ToolTipText()) column.SetToolTipText(tip);
    return text;
}

void ServiceTable::List1_MouseMove(int index, float y) {
    SetRowTip(List1[static_cast<size_t>(index)], y, HeaderCaption(static_cast<size_t>(index)));
}

// Ends the press on a column: after the row was marked, a right press over a
// row opens the context menu where the pointer is.
void ServiceTable::PopUpRowMenu(int index, int button, float x, float y) {
    const ui::ListBox& column = List1[static_cast<size_t>(index)];
    if (button != 2 || RowAtPointer(column, y) < 0 || !MenuRequested) return;
    const int dpi = column.Dpi();
    POINT at{ui::TwipsToPixels(static_cast<int>(std::lround(x)), dpi),
             ui::TwipsToPixels(static_cast<int>(std::lround(y)), dpi)};
    ClientToScreen(column.Handle(), &at);
    MenuRequested(at);
}

void ServiceTable::PopUpRowMenuAtCurrentRow(int index) {
    ui::ListBox& column = List1[static_cast<size_t>(index)];
    const int row = column.ListIndex();
    if (row < 0 || !MenuRequested) return;
    MarkCurrentRow(index);  // which also brings the row into view
    activeColumn_ = index;
    // The row's lower-left corner, kept inside the column when the row is
    // only partly shown.
    const RECT cell = column.ItemRect(row);
    RECT client{};
    GetClientRect(column.Handle(), &client);
    POINT at{cell.left, std::clamp(cell.bottom, client.top, client.bottom)};
    ClientToScreen(column.Handle(), &at);
    MenuRequested(at);
}

}  // namespace varnicle
