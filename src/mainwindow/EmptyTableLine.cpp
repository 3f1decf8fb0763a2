// The line over an empty table: before the first read, what lists the
// services (the table stays empty at start-up); after a read that listed
// none, that no service matches the filters.
#include "mainwindow/Form1.h"

namespace varnicle {

void Form1::CreateEmptyTableLine() {
    EmptyTableLine.Create(table_.Frame1, {2010, 480, 7200, 255}, kEmptyBeforeRead);
    EmptyTableLine.SetBackColor(RGB(255, 255, 255));
    // The lists leave the line's place unpainted while it shows above them.
    for (const ui::ListBox& list : table_.List1)
        SetWindowLongPtrW(list.Handle(), GWL_STYLE, GetWindowLongPtrW(list.Handle(), GWL_STYLE) | WS_CLIPSIBLINGS);
}

void Form1::ShowEmptyTableLine() {
    EmptyTableLine.SetText(kEmptyAfterRead);
    EmptyTableLine.SetVisible(table_.RowCount() == 0);
}

}  // namespace varnicle
