#pragma once
// What "nothing cut off, nothing overlapping" means for the main window,
// read back from the real windows: the bands stacked inside the client area,
// the lower panel's controls apart and inside it, and the filter boxes'
// entries as wide as their edit areas allow in the boxes' own fonts.
#include "Form1View.h"
#include "mainwindow/Form1.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace varnicle::test {

// A window's rectangle in its parent's client pixels.
inline RECT PixelsInParent(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The closed box of a combo box (its window also holds the dropped list).
inline RECT ClosedComboInParent(HWND combo) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    RECT rect = PixelsInParent(combo);
    if (GetComboBoxInfo(combo, &info)) rect.bottom = rect.top + info.rcItem.bottom + info.rcItem.top;
    return rect;
}

inline std::string Describe(const RECT& r) {
    std::ostringstream text;
    text << '(' << r.left << ',' << r.top << ")-(" << r.right << ',' << r.bottom << ')';
    return text.str();
}

// Every entry of the box (and its text, when asked) fits its edit area: text
// width measured with the font the edit control draws with, against its
// client width less margins.
inline void ExpectEntriesShowWhole(const ui::ComboBox& box, bool itsTextToo = false) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetComboBoxInfo(box.Handle(), &info));
    if (!info.hwndItem) {
        // A fixed list: its entry is drawn in the item area, a few pixels in.
        const int room = static_cast<int>(info.rcItem.right - info.rcItem.left) - 2 * MulDiv(3, box.Dpi(), 96);
        HDC dc = GetDC(box.Handle());
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box.Handle(), WM_GETFONT, 0, 0)));
        for (int i = 0; i < box.ListCount(); ++i) {
            const std::wstring text = box.List(i);
            SIZE extent{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
            EXPECT_LE(extent.cx, room) << "entry " << i << " is " << extent.cx << " px wide, the item area has " << room;
        }
        SelectObject(dc, old);
        ReleaseDC(box.Handle(), dc);
        return;
    }
    RECT edit{};
    GetClientRect(info.hwndItem, &edit);
    const auto margins = static_cast<DWORD>(SendMessageW(info.hwndItem, EM_GETMARGINS, 0, 0));
    const int room = edit.right - LOWORD(margins) - HIWORD(margins);
    HDC dc = GetDC(info.hwndItem);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(info.hwndItem, WM_GETFONT, 0, 0)));
    for (int i = itsTextToo ? -1 : 0; i < box.ListCount(); ++i) {
        const std::wstring text = i < 0 ? box.Text() : box.List(i);
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        EXPECT_LT(extent.cx, room) << "entry " << i << " is " << extent.cx << " px wide, the edit area has " << room;
    }
    SelectObject(dc, old);
    ReleaseDC(info.hwndItem, dc);
}

inline bool Overlap(const RECT& a, const RECT& b) {
    RECT both{};
    return IntersectRect(&both, &a, &b) != FALSE;
}

// The three bands one under the other inside the client area, the table's
// columns (up to the last one's scroll bar) and the lower panel's controls
// in view when the window is at least as wide as they are, the lower panel's
// controls apart from each other and inside the panel, and the filter boxes
// showing their entries whole.
inline void ExpectNothingCutOffOrOverlapping(Form1& form) {
    const Form1View view(form);
    RECT client{};
    GetClientRect(form.Handle(), &client);
    const auto& table = form.Table();
    const RECT frame1 = PixelsInParent(table.Frame1.Handle());
    const RECT frame2 = PixelsInParent(view.Frame2().Handle());
    EXPECT_GT(table.List1[0].Height(), 0) << "some room for rows";
    EXPECT_LE(frame1.bottom, PixelsInParent(table.HScroll1.Handle()).top);
    EXPECT_LE(frame1.bottom, frame2.top);
    EXPECT_LE(frame2.bottom, client.bottom) << "the lower panel ends in the client area";
    if (!table.HScroll1.Visible()) {
        EXPECT_LE(PixelsInParent(table.List1[5].Handle()).right + frame1.left, client.right)
            << "the last column, its scroll bar included, ends in the client area";
    }
    // The lower panel's controls: each inside the panel, none over another.
    std::vector<std::pair<HWND, RECT>> controls;
    for (HWND child = GetWindow(view.Frame2().Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) continue;
        wchar_t cls[32]{};
        GetClassNameW(child, cls, 32);
        controls.emplace_back(child, _wcsicmp(cls, L"ComboBox") == 0 ? ClosedComboInParent(child) : PixelsInParent(child));
    }
    ASSERT_GE(controls.size(), 9u);
    RECT panel{};
    GetClientRect(view.Frame2().Handle(), &panel);
    for (size_t i = 0; i < controls.size(); ++i) {
        const RECT& r = controls[i].second;
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= panel.right && r.bottom <= panel.bottom)
            << Describe(r) << " inside the panel " << Describe(panel);
        if (!table.HScroll1.Visible()) {
            EXPECT_LE(frame2.left + r.right, client.right) << Describe(r) << " ends in the client area";
        }
        for (size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(Overlap(r, controls[j].second)) << Describe(r) << " and " << Describe(controls[j].second);
    }
    ExpectEntriesShowWhole(view.Combo1());
    ExpectEntriesShowWhole(view.Combo2());
    // The profile box shows its name whole, and the six headers are in view:
    // a narrow window gives up description and path width, not the state
    // and start columns.
    ExpectEntriesShowWhole(view.Combo4(), true);
    for (size_t c = 0; c < table.Label1.size(); ++c)
        EXPECT_LE(frame1.left + PixelsInParent(table.Label1[c].Handle()).right, client.right) << "header " << c;
}

}  // namespace varnicle::test
