#pragma once
// Driving the main window's table in window tests: find a service's row,
// mark a row as the user's selection does, serve messages until something
// has happened.
#include "mainwindow/Form1.h"

#include <chrono>
#include <string>
#include <thread>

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

// Serves the message queue until `done` holds or the time is up.
template <class Condition>
bool PumpUntil(Condition done, int timeoutMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        ui::Form::DoEvents();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

inline void Click(const ui::Control& button) { SendMessageW(button.Handle(), BM_CLICK, 0, 0); }

}  // namespace varnicle::test
