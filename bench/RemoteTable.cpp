/*
 * Reads and scrolls six parallel list boxes of another process through sent messages, each of
 * which returns only when the program has handled it. The constructor finds the handles the other
 * methods use; list 1, the names, stands for the whole table when counting, searching and
 * scrolling.
 */
#include "RemoteTable.h"

#include "support/WindowTree.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace varnicle::bench {

RemoteTable::RemoteTable() {
    // Up to 200 tries 50 ms apart, so about 10 s.
    for (int i = 0; i < 200 && !main_; ++i) {
        main_ = test::FindMainWindow();
        if (!main_) Sleep(50);
    }
    if (!main_) throw std::runtime_error("the main window is not there");
    const std::vector<HWND> lists = test::TableLists(main_);
    if (lists.empty()) throw std::runtime_error("the table does not have six lists");
    std::copy(lists.begin(), lists.end(), lists_.begin());
}

int RemoteTable::RowCount() const { return static_cast<int>(SendMessageW(lists_[1], LB_GETCOUNT, 0, 0)); }

std::wstring RemoteTable::Cell(int row, int column) const {
    return test::ListText(lists_[static_cast<size_t>(column)], row);
}

// Costs at least one message per row; the first exact match wins, and -1 means none.
int RemoteTable::RowOf(const std::wstring& name) const {
    for (int row = 0, count = RowCount(); row < count; ++row)
        if (Cell(row, 1) == name) return row;
    return -1;
}

void RemoteTable::ScrollTo(int row) const { SendMessageW(lists_[1], LB_SETTOPINDEX, static_cast<WPARAM>(row), 0); }

int RemoteTable::TopRow() const { return static_cast<int>(SendMessageW(lists_[1], LB_GETTOPINDEX, 0, 0)); }

int RemoteTable::RowsInView() const {
    RECT client{};
    GetClientRect(lists_[1], &client);
    // At least 1, so an error result cannot make the division below fail.
    const auto item = std::max<LRESULT>(SendMessageW(lists_[1], LB_GETITEMHEIGHT, 0, 0), 1);
    // Rounds up: 100 pixels with 16-pixel items give 115 / 16 = 7, six whole rows and a part.
    return static_cast<int>((client.bottom + item - 1) / item);
}

void RemoteTable::SetHeight(int pixels) const {
    RECT window{};
    GetWindowRect(main_, &window);
    SetWindowPos(main_, nullptr, 0, 0, window.right - window.left, pixels, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace varnicle::bench
