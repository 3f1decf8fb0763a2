#pragma once
// Driving the main window's table in window tests: find a service's row,
// mark a row as the user's selection does, serve messages until something
// has happened.
#include "mainwindow/Form1.h"
#include "support/Pump.h"

#include <string>

namespace varnicle::test {

inline int RowOf(const Form1& form, const std::wstring& name) {
    for (int row = 0; row < form.Table().List1[1].ListCount(); ++row)
        if (form.Table().List1[1].List(row) == name) return row;
    return -1;
}

// Marks one row in all six columns (and makes it current), clearing others.
inline void SelectRow(Form1& form, int row) {
    for (auto& column : form.Table().List1) {
        for (int other = 0; other < column.ListCount(); ++other)
            if (column.Selected(other)) column.SetSelected(other, false);
        column.SetSelected(row, true);
    }
}

inline void Click(const ui::Control& button) { SendMessageW(button.Handle(), BM_CLICK, 0, 0); }

}  // namespace varnicle::test
