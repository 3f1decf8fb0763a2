#pragma once
// The shown main window over the fake manager, and helpers that drive its
// table with real window messages: presses at a row's place, keys, scrolls.
#include "WindowFixture.h"
#include "support/Pump.h"
#include "ui/Twips.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace varnicle::test {

class TableTest : public WindowFixture<> {
protected:
    void SetUp() override { Open(); }

    // Reloads the table with these services, in this order.
    void LoadNames(const std::vector<std::wstring>& names) {
        api.services.clear();
        for (const auto& name : names) api.services.push_back(MakeService(name));
        form.GetServiceList(-1);
    }
    void LoadRows(int count) {
        std::vector<std::wstring> names;
        for (int i = 0; i < count; ++i) names.push_back(L"Svc" + std::to_wstring(100 + i));
        LoadNames(names);
    }

    std::vector<std::wstring> Column(size_t c) const {
        std::vector<std::wstring> texts;
        for (int row = 0; row < form.Table().List1[c].ListCount(); ++row) texts.push_back(form.Table().List1[c].List(row));
        return texts;
    }
    // Rows whose flag is set, per column.
    std::vector<std::vector<int>> Marks() const {
        std::vector<std::vector<int>> marks(6);
        for (size_t c = 0; c < 6; ++c)
            for (int row = 0; row < form.Table().List1[c].ListCount(); ++row)
                if (form.Table().List1[c].Selected(row)) marks[c].push_back(row);
        return marks;
    }
    static std::vector<std::vector<int>> MarkedInAll(int row) { return std::vector<std::vector<int>>(6, {row}); }
    // Whether the dialog or the report window is open.
    bool DialogOpen() const {
        return (form.Dialog() && form.Dialog()->IsOpen()) || (form.Report() && form.Report()->IsOpen());
    }
    std::vector<int> Tops() const {
        std::vector<int> tops;
        for (const auto& list : form.Table().List1) tops.push_back(list.TopIndex());
        return tops;
    }
    std::vector<int> Currents() const {
        std::vector<int> rows;
        for (const auto& list : form.Table().List1) rows.push_back(list.ListIndex());
        return rows;
    }

    // Pixel height of a row and the pixel y of a row's middle in a column
    // (rows below the last one lie where they would be drawn).
    int RowPixels(size_t c) const {
        return static_cast<int>(SendMessageW(form.Table().List1[c].Handle(), LB_GETITEMHEIGHT, 0, 0));
    }
    int RowY(size_t c, int row) const {
        return (row - form.Table().List1[c].TopIndex()) * RowPixels(c) + RowPixels(c) / 2;
    }
    // The twips a handler receives for a pixel position.
    float Twips(int pixels) const { return ui::PixelsToTwipsF(pixels, form.Dpi()); }

    static void Mouse(HWND window, UINT message, WPARAM keys, int x, int y) {
        SendMessageW(window, message, keys, MAKELPARAM(x, y));
    }
    // A press and release of a button over a row of a column.
    void Click(size_t c, int row, bool right = false) {
        HWND list = form.Table().List1[c].Handle();
        const int y = RowY(c, row);
        Mouse(list, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, right ? MK_RBUTTON : MK_LBUTTON, 10, y);
        Mouse(list, right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, 10, y);
    }
    void Key(size_t c, WPARAM key) {
        SendMessageW(form.Table().List1[c].Handle(), WM_KEYDOWN, key, 1);
        SendMessageW(form.Table().List1[c].Handle(), WM_KEYUP, key, 0xC0000001);
    }
};

}  // namespace varnicle::test
