/*
 * Runs a native multiple-selection list box, drawing its rows itself and translating its messages
 * into events. Rows, flags and caret live in the native control and are asked for by message; the
 * class adds hasCurrent_, which says whether the caret counts as a current row, and a counter of
 * reported selection changes. Mouse and key messages enter through ControlProc, where handlers run
 * before the list acts on a press or a key. The list's notices come back through OnCommand while
 * that native handling is still running, and PerformKey relies on this to tell whether a key moved
 * the row.
 */
#include "ui/ListBox.h"

namespace varnicle::ui {
namespace {

bool MovesCaret(WPARAM key) noexcept {
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
    case VK_SPACE:
        return true;
    default:
        return false;
    }
}

// The length test comes first because the comparison reads prefix.size() characters from both
// strings. It is ordinal, so no language's sorting rules affect a match.
bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
    return text.size() >= prefix.size() &&
           CompareStringOrdinal(text.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                                static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

void ListBox::Create(Container& parent, const TwipsRect& rect) {
    CreateChild(parent, L"LISTBOX",
                WS_VSCROLL | WS_TABSTOP | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_MULTIPLESEL | LBS_NOTIFY |
                    LBS_NOINTEGRALHEIGHT,
                WS_EX_CLIENTEDGE, rect, {});
}

// With three rows, index 1 inserts before the second row, while 3 and -1 both append.
void ListBox::AddItem(const std::wstring& text, int index) {
    if (index >= 0 && index < ListCount()) {
        Send(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
    } else {
        Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
}

void ListBox::Clear() {
    Send(LB_RESETCONTENT);
    // Without this, rows added after a clear would show the caret's row as current although nobody
    // chose it.
    hasCurrent_ = false;
}

// Reports 0 before the window exists, so the range checks built on it turn calls away before a
// message is sent.
int ListBox::ListCount() const { return Handle() ? static_cast<int>(Send(LB_GETCOUNT)) : 0; }

std::wstring ListBox::List(int index) const {
    const LRESULT length = Send(LB_GETTEXTLEN, static_cast<WPARAM>(index));
    if (length == LB_ERR) return {};
    // LB_GETTEXT also writes a terminating null, hence the extra character; the resize below cuts
    // the string to the count really copied.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied = Send(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied == LB_ERR ? 0 : static_cast<size_t>(copied));
    return text;
}

void ListBox::SetList(int index, const std::wstring& text) {
    // Unchanged text returns early, which spares the row a replacement and a repaint.
    if (index < 0 || index >= ListCount() || List(index) == text) return;
    // A list box cannot change a row's text: the row is replaced, and what
    // the replacement moves (flag, caret, anchor, top row) is put back.
    const bool selected = Selected(index);
    const LRESULT caret = Send(LB_GETCARETINDEX);
    const LRESULT anchor = Send(LB_GETANCHORINDEX);
    const int top = TopIndex();
    Send(WM_SETREDRAW, FALSE);
    Send(LB_DELETESTRING, static_cast<WPARAM>(index));
    Send(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
    if (selected) Send(LB_SETSEL, TRUE, index);
    if (anchor >= 0) Send(LB_SETANCHORINDEX, static_cast<WPARAM>(anchor));
    if (caret >= 0) Send(LB_SETCARETINDEX, static_cast<WPARAM>(caret), FALSE);
    Send(LB_SETTOPINDEX, static_cast<WPARAM>(top));  // last: the calls above scroll
    Send(WM_SETREDRAW, TRUE);
    RECT row{};
    // Nothing was painted while redrawing was off, so the row is invalidated by hand. The other
    // rows kept their text and place and need no repaint.
    if (Send(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&row)) != LB_ERR) {
        InvalidateRect(Handle(), &row, TRUE);
    }
}

int ListBox::ListIndex() const {
    // The caret alone cannot tell "no row chosen" from a chosen row, so hasCurrent_ decides
    // whether its index is reported.
    if (!hasCurrent_ || ListCount() == 0) return -1;
    return static_cast<int>(Send(LB_GETCARETINDEX));
}

void ListBox::SetListIndex(int index) {
    if (index < 0 || index >= ListCount()) {
        // An index outside the list only withdraws the current row; the native caret stays where
        // it was.
        hasCurrent_ = false;
        return;
    }
    Send(LB_SETCARETINDEX, static_cast<WPARAM>(index), FALSE);
    hasCurrent_ = true;
}

int ListBox::TopIndex() const { return static_cast<int>(Send(LB_GETTOPINDEX)); }

void ListBox::SetTopIndex(int index) { Send(LB_SETTOPINDEX, static_cast<WPARAM>(index)); }

// LB_ERR is negative, so a row that does not exist counts as not selected.
bool ListBox::Selected(int index) const { return Send(LB_GETSEL, static_cast<WPARAM>(index)) > 0; }

int ListBox::SelectedCount() const {
    const LRESULT count = Send(LB_GETSELCOUNT);
    return count == LB_ERR ? 0 : static_cast<int>(count);
}

void ListBox::SetSelected(int index, bool selected) {
    if (index < 0 || index >= ListCount()) return;
    Send(LB_SETSEL, selected ? TRUE : FALSE, index);
    if (selected) hasCurrent_ = true;
}

void ListBox::SetAllSelected(bool selected) {
    // One request for every row (index -1), not one per row.
    if (ListCount() > 0) Send(LB_SETSEL, selected ? TRUE : FALSE, -1);
}

int ListBox::FindPrefix(const std::wstring& text, int afterRow) const {
    const int count = ListCount();
    if (text.empty() || count == 0) return -1;
    // With 5 rows and afterRow 3, first is 4 and the loop visits 4, 0, 1, 2, 3. With afterRow 4,
    // first is 5 and the remainder brings it back to row 0.
    const int first = (afterRow >= 0 && afterRow < count) ? afterRow + 1 : 0;
    for (int step = 0; step < count; ++step) {
        const int row = (first + step) % count;
        if (StartsWithNoCase(List(row), text)) return row;
    }
    return -1;
}

int ListBox::ItemHeightPixels() const {
    const int line = PixelsToTwips(LineHeightPixels(FontHandle()), Dpi());
    // The 30 twips are added before converting back, so the gap scales with the resolution: at 96
    // dpi a 16-pixel line is 240 twips, and 270 twips make a row of 18 pixels.
    return TwipsToPixels(line + 30, Dpi());
}

RECT ListBox::ItemRect(int index) const {
    RECT row{};
    if (Send(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&row)) == LB_ERR) return {};
    return row;
}

int ListBox::ItemHeight() const { return PixelsToTwips(static_cast<int>(Send(LB_GETITEMHEIGHT)), Dpi()); }

void ListBox::OnFontChanged() {
    // A fixed-height owner-drawn list asks for its row height only when it is created, so a later
    // font has to push the new height to it.
    Send(LB_SETITEMHEIGHT, 0, ItemHeightPixels());
    InvalidateRect(Handle(), nullptr, TRUE);
}

LRESULT ListBox::ControlProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto result = Around(message, wParam, lParam, Dpi(), [&] { return Default(message, wParam, lParam); })) {
        // A click makes the clicked row current.
        if (message == WM_LBUTTONDOWN && ListCount() > 0) hasCurrent_ = true;
        return *result;
    }
    switch (message) {
    case WM_KEYDOWN: {
        int key = static_cast<int>(wParam);
        // The handler gets the key by reference: it may swallow it with 0 or put another key in
        // its place, and the list then performs that one.
        if (KeyDown) KeyDown(key, ShiftState());
        if (key == 0) return 0;
        const LRESULT result = PerformKey(message, static_cast<WPARAM>(key), lParam);
        // Set without waiting for a notice from the list, so one of these keys makes the caret's
        // row current even if the caret stays put.
        if (MovesCaret(static_cast<WPARAM>(key)) && ListCount() > 0) hasCurrent_ = true;
        return result;
    }
    case WM_SYSKEYDOWN: {
        // F10 with Shift asks for the context menu; Alt and the rest go on.
        int key = static_cast<int>(wParam);
        if (KeyDown) KeyDown(key, ShiftState());
        if (key == 0) return 0;
        return Default(message, static_cast<WPARAM>(key), lParam);
    }
    case WM_CHAR: {
        auto typed = static_cast<wchar_t>(wParam);
        if (KeyPress) KeyPress(typed);
        if (typed == 0) return 0;
        const LRESULT result = PerformKey(message, static_cast<WPARAM>(typed), lParam);
        if (ListCount() > 0) hasCurrent_ = true;  // typing a letter moves to a matching row
        return result;
    }
    default:
        return Default(message, wParam, lParam);
    }
}

LRESULT ListBox::PerformKey(UINT message, WPARAM wParam, LPARAM lParam) {
    // The list tells its owner of every row its keys move to (LBN_SELCHANGE,
    // sent before it returns), so the row it chose is reported rather than
    // worked out again here.
    const unsigned before = selectionChanges_;
    const LRESULT result = Default(message, wParam, lParam);
    // Only a difference in the counter matters, so several notices during one key still fire
    // KeyMoved once, after Click. The count is checked again because a Click handler may have
    // emptied the list.
    if (selectionChanges_ != before && ListCount() > 0 && KeyMoved) KeyMoved();
    return result;
}

void ListBox::OnCommand(int code) {
    switch (code) {
    case LBN_SELCHANGE:
        // Marked before Click runs, so that ListIndex() already gives the new row inside the
        // handler.
        hasCurrent_ = true;
        ++selectionChanges_;
        if (Click) Click();
        break;
    case LBN_DBLCLK:
        if (DblClick) DblClick();
        break;
    default:
        break;
    }
}

HBRUSH ListBox::OnCtlColor(HDC dc) { return colors_.Apply(dc); }

void ListBox::OnMeasureItem(MEASUREITEMSTRUCT& item) { item.itemHeight = static_cast<UINT>(ItemHeightPixels()); }

bool ListBox::OnDrawItem(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    RECT row = item.rcItem;
    if (item.itemID == static_cast<UINT>(-1)) {  // an empty list with the focus
        if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &row);
        return true;
    }
    if (item.itemAction == ODA_FOCUS) {  // the focus rectangle is drawn by inversion
        // Drawing the same rectangle twice removes it, so this one call serves both gaining and
        // losing the focus; the row beneath is left alone.
        DrawFocusRect(dc, &row);
        return true;
    }
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const COLORREF back = selected ? GetSysColor(COLOR_HIGHLIGHT) : colors_.Back();
    const COLORREF fore = selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : colors_.Fore();
    SetBkColor(dc, back);
    // With no text given, this only fills the row with the background colour, wiping what was
    // drawn before.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &row, nullptr, 0, nullptr);
    const std::wstring text = List(static_cast<int>(item.itemID));
    SelectedObject font(dc, FontHandle());
    SetTextColor(dc, fore);
    SetBkMode(dc, TRANSPARENT);
    RECT textRect = row;
    textRect.left += 2;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // Comes last, since the fill has erased any earlier rectangle and a single inversion now makes
    // it visible.
    if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &row);
    return true;
}

}  // namespace varnicle::ui
