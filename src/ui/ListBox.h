#pragma once
// An owner-drawn list of fixed-height rows with a selection flag per row.
// Its drawing requests (WM_DRAWITEM) go to the containing form or frame,
// which draws the rows plainly unless its procedure is replaced.
#include <functional>
#include <string>

#include "ui/Container.h"
#include "ui/ControlColors.h"
#include "ui/MouseEvents.h"

namespace varnicle::ui {

class ListBox : public Control, public MouseEvents, public ColorProperties<ListBox> {
public:
    ListBox() noexcept : ColorProperties(COLOR_WINDOW, COLOR_WINDOWTEXT) {}
    void Create(Container& parent, const TwipsRect& rect);

    // Appends, or inserts at index when it is a row position.
    void AddItem(const std::wstring& text, int index = -1);
    void Clear();
    int ListCount() const;
    std::wstring List(int index) const;
    // Replaces a row's text in place: its flag, the current row and the top row stay.
    void SetList(int index, const std::wstring& text);

    // The current row (caret), or -1 when there is none: after Clear and
    // while rows are only added, until a click, a key, SetListIndex or
    // SetSelected(i, true) makes one current.
    int ListIndex() const;
    void SetListIndex(int index);
    int TopIndex() const;
    void SetTopIndex(int index);
    bool Selected(int index) const;
    // How many rows carry the flag.
    int SelectedCount() const;
    // Sets one row's flag only; setting it makes the row current.
    void SetSelected(int index, bool selected);
    // Sets or clears every row's flag at once; the current row stays.
    void SetAllSelected(bool selected);

    // First row after `afterRow` whose text starts with `text` (ignoring
    // case), wrapping once and checking `afterRow` last; -1 or out of range
    // searches from row 0. Empty text never matches. -1 when none.
    int FindPrefix(const std::wstring& text, int afterRow) const;

    // Row height in twips: one text line of the list's font plus 30 twips.
    int ItemHeight() const;
    // A row's rectangle in the list's client area, in pixels (for screen
    // positions); empty when there is no such row.
    RECT ItemRect(int index) const;


    std::function<void()> Click;
    std::function<void()> DblClick;
    // Fires before the list acts on the key (system keys such as F10
    // included); setting keyCode to 0 swallows it.
    std::function<void(int& keyCode, int shift)> KeyDown;
    // Fires before the list acts on a typed character (its own search for
    // the next row starting with it); setting it to 0 swallows it.
    std::function<void(wchar_t& key)> KeyPress;
    // Fires once the list has performed a key or a typed character that made
    // one of its rows current (a navigation key, a letter that found a row):
    // ListIndex() is that row, already scrolled into view. Whatever row the
    // list's own key handling chose is the one reported.
    std::function<void()> KeyMoved;

protected:
    LRESULT ControlProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCommand(int code) override;
    HBRUSH OnCtlColor(HDC dc) override;
    void OnMeasureItem(MEASUREITEMSTRUCT& item) override;
    bool OnDrawItem(const DRAWITEMSTRUCT& item) override;
    void OnFontChanged() override;

private:
    int ItemHeightPixels() const;
    // Lets the list perform a key message, then fires KeyMoved if the list
    // reported a new current row meanwhile.
    LRESULT PerformKey(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return CallNative(message, wParam, lParam);
    }

    bool hasCurrent_ = false;
    // Selection changes the list has reported: a key that changes it moved
    // the current row (the list reports every row its keys move to).
    unsigned selectionChanges_ = 0;
};

}  // namespace varnicle::ui
