#pragma once
// Choosing from the main window's context menu the way a user does: a
// right press on the row, then the entry.
#include "MenuWatch.h"
#include "mainwindow/Form1.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace varnicle::test {

// Opens the context menu with a right press on `row` of the name column,
// closing it at once, as a click elsewhere would. Returns the entries the
// open menu showed greyed ("服务状态(&T) > 启动服务(&S)" for a submenu's item);
// nothing when no menu opened.
inline std::optional<std::vector<std::wstring>> OpenRowMenu(Form1& form, int row) {
    HWND names = form.Table().List1[1].Handle();
    SendMessageW(names, LB_SETTOPINDEX, static_cast<WPARAM>(row), 0);
    RECT place{};
    SendMessageW(names, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&place));
    const LPARAM at = MAKELPARAM(place.left + 5, (place.top + place.bottom) / 2);
    MenuWatch watch;
    SendMessageW(names, WM_RBUTTONDOWN, MK_RBUTTON, at);
    SendMessageW(names, WM_RBUTTONUP, 0, at);
    if (watch.greyed.empty()) return std::nullopt;
    return watch.greyed.front();
}

// An entry of the menu, as the menu sends it when chosen.
inline void Choose(Form1& form, const ui::MenuItem& item) {
    SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(item.Id(), 0), 0);
}

// Opens the menu on `row` and chooses `item` from it, as a user does.
inline void ChooseFromRowMenu(Form1& form, int row, const ui::MenuItem& item) {
    OpenRowMenu(form, row);
    Choose(form, item);
}

}  // namespace varnicle::test
