#include "RemoteTable.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace varnicle::bench {
namespace {

constexpr wchar_t kTitlePrefix[] = L"Varnicle    (";

std::wstring TextOf(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

BOOL CALLBACK FindMain(HWND window, LPARAM found) {
    if (TextOf(window).rfind(kTitlePrefix, 0) == 0 && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CollectLists(HWND child, LPARAM lists) {
    wchar_t kind[32] = {};
    GetClassNameW(child, kind, 32);
    if (_wcsicmp(kind, L"ListBox") == 0) reinterpret_cast<std::vector<HWND>*>(lists)->push_back(child);
    return TRUE;
}

}  // namespace

RemoteTable::RemoteTable() {
    for (int i = 0; i < 200 && !main_; ++i) {
        EnumWindows(FindMain, reinterpret_cast<LPARAM>(&main_));
        if (!main_) Sleep(50);
    }
    if (!main_) throw std::runtime_error("the main window is not there");
    std::vector<HWND> lists;
    EnumChildWindows(main_, CollectLists, reinterpret_cast<LPARAM>(&lists));
    if (lists.size() != 6) throw std::runtime_error("the table does not have six lists");
    std::sort(lists.begin(), lists.end(), [](HWND a, HWND b) {
        RECT ra{}, rb{};
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.left < rb.left;
    });
    std::copy(lists.begin(), lists.end(), lists_.begin());
}

int RemoteTable::RowCount() const { return static_cast<int>(SendMessageW(lists_[1], LB_GETCOUNT, 0, 0)); }

std::wstring RemoteTable::Cell(int row, int column) const {
    const HWND list = lists_[static_cast<size_t>(column)];
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    if (length == LB_ERR) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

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
    const auto item = std::max<LRESULT>(SendMessageW(lists_[1], LB_GETITEMHEIGHT, 0, 0), 1);
    return static_cast<int>((client.bottom + item - 1) / item);
}

void RemoteTable::SetHeight(int pixels) const {
    RECT window{};
    GetWindowRect(main_, &window);
    SetWindowPos(main_, nullptr, 0, 0, window.right - window.left, pixels, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace varnicle::bench
