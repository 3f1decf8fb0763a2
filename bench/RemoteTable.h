#pragma once
// The running program's table seen from another process, through window
// messages as the end-to-end driver uses them: cells read, the name column
// scrolled as a wheel does, the main window's height set.
#include <windows.h>

#include <array>
#include <string>

namespace varnicle::bench {

class RemoteTable {
public:
    // Finds the shown main window and its six lists; throws std::runtime_error.
    RemoteTable();

    int RowCount() const;
    std::wstring Cell(int row, int column) const;
    int RowOf(const std::wstring& name) const;
    // The name column's top row; the program's tick brings the others along.
    void ScrollTo(int row) const;
    int TopRow() const;
    // Rows the name column shows, a partly shown one included.
    int RowsInView() const;
    // Outer height of the main window in pixels; the program lays out again.
    void SetHeight(int pixels) const;

private:
    HWND main_ = nullptr;
    std::array<HWND, 6> lists_{};
};

}  // namespace varnicle::bench
