// The whole text of the cell under the pointer: as the column's tooltip
// while the pointer moves, in the detail box on a press or release; and the
// context menu on a right press over a row.
#include "mainwindow/Form1.h"

#include <cmath>

namespace varnicle {

void Form1::BindRowTipEvents() {
    for (int i = 0; i < 6; ++i) {
        List1[i].MouseMove = [this, i](int, int, float, float y) { List1_MouseMove(i, y); };
    }
    Text1.MouseDown = [this](int button, int, float, float) { Text1_MouseDown(button); };
}

std::wstring Form1::SetRowTip(ui::ListBox& column, float y, const std::wstring& defaultTip) {
    const std::int32_t row = RowAtPointer(column, y);
    std::wstring text;
    std::wstring tip = defaultTip;
    if (row >= 0) {
        text = column.List(row);
        tip = text + L" (单击右键查询属性及设置)";
    }
    // The pointer moves far more often than it changes rows.
    if (tip != column.ToolTipText()) column.SetToolTipText(tip);
    return text;
}

void Form1::List1_MouseMove(int index, float y) {
    SetRowTip(List1[index], y, Label1[index].Text());
}

void Form1::Text1_MouseDown(int button) {
    if (button == 2 && Text1.SelLength() == 0) Text1.Select(0, static_cast<int>(Text1.Text().size()));
}

// Ends the press on a column: after the row was marked, a right press over a
// row opens the context menu where the pointer is.
void Form1::PopUpRowMenu(int index, int button, float x, float y) {
    if (button != 2 || RowAtPointer(List1[index], y) < 0) return;
    const int dpi = List1[index].Dpi();
    POINT at{ui::TwipsToPixels(static_cast<int>(std::lround(x)), dpi),
             ui::TwipsToPixels(static_cast<int>(std::lround(y)), dpi)};
    ClientToScreen(List1[index].Handle(), &at);
    MainMenu.ShowAt(at);
}

}  // namespace varnicle
