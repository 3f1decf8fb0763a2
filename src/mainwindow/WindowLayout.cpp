// The layout of the main window: the table above its sideways scroll bar and
// the lower panel, scrolled sideways when the window is narrower than they
// are, widened (description and path columns) when it is wider, and laid out
// again when a column's width changed.
#include "mainwindow/Form1.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <string>

namespace varnicle {
namespace {

constexpr int kMinimumHeight = 3400;
constexpr int kWideFallback = 6540;
// The least width of a growing column in a narrow window: its header's
// caption and the arrow of a sort, over the neighbour's hidden scroll bar.
constexpr int kLeastGrowingWidth = 1500;
// The scroll bar's values are 16-bit; a wider range is cut to the largest one.
constexpr int kLargestScroll = 32767;
// The description and path columns take the room a wider window has.
constexpr size_t kGrowingColumns[] = {2, 3};

// A growing column's own width (the design's, or what a header drag made
// of it) is kept in its Tag; the room beyond the table comes on top of it.
int OwnWidth(ui::ListBox& list) {
    if (list.Tag().empty()) list.SetTag(std::to_wstring(list.Width()));
    return static_cast<int>(std::wcstol(list.Tag().c_str(), nullptr, 10));
}

// Gives the growing columns their own width plus an even share of `room`
// (the odd twip to the path column) and places the columns after them.
void ShareRoom(ServiceTable& table, int room) {
    bool changed = false;
    int left = room;
    for (size_t i = 0; i < std::size(kGrowingColumns); ++i) {
        ui::ListBox& list = table.List1[kGrowingColumns[i]];
        const int share = i + 1 < std::size(kGrowingColumns) ? room / static_cast<int>(std::size(kGrowingColumns)) : left;
        left -= share;
        // A narrow window takes room from them, down to their least width
        // (never below their own, when that is less).
        const int own = OwnWidth(list);
        const int width = std::max(own + share, std::min(own, kLeastGrowingWidth));
        if (list.Width() != width) {
            list.SetWidth(width);
            changed = true;
        }
    }
    if (changed) table.ApplyColumnGeometry();
}

// How much wider than its own the table is made: in a window wider than its
// design (the lower panel's width) the table reaches the client area's right
// edge; in one too narrow for it, the description and path columns give up
// width (a negative room) so that the state and start columns stay in view.
int RoomForColumns(ServiceTable& table, int windowWidth, int clientWidth, int designWidth) {
    int grown = 0;
    for (size_t c : kGrowingColumns) grown += table.List1[c].Width() - OwnWidth(table.List1[c]);
    const int ownRight = table.List1[5].Left() + table.List1[5].Width() - grown;
    // A pixel short of the edge at 96 DPI: the rounding of the columns'
    // twips to pixels never carries the last one past it.
    const int room = clientWidth - ownRight - 15;
    return windowWidth <= designWidth ? std::min(0, room) : std::max(0, room);
}

// The right edge of the lower panel's rightmost control.
int PanelRight(const ui::ComboBox& stateFilter, const ui::Button& openButton) {
    return std::max(stateFilter.Left() + stateFilter.Width(), openButton.Left() + openButton.Width());
}

// Pixels the box's text area (the edit of an editable box, the item of a
// fixed list) lacks to show its longest entry (or its text) whole in its font.
int MissingTextPixels(const ui::ComboBox& box) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    if (!box.Handle() || !GetComboBoxInfo(box.Handle(), &info)) return 0;
    int widest = 0;
    {
        const WindowDC dc(box.Handle());
        const SelectedObject font(dc.get(), box.FontHandle());
        for (int i = -1; i < box.ListCount(); ++i) {
            const std::wstring text = i < 0 ? box.Text() : box.List(i);
            SIZE extent{};
            GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &extent);
            widest = std::max(widest, static_cast<int>(extent.cx));
        }
    }
    if (!info.hwndItem) {
        // A fixed list draws its entry inside the item area, a few pixels in
        // from each side (the focus rectangle's and the text's own).
        const int inset = MulDiv(3, box.Dpi(), 96);
        return std::max(0, widest - static_cast<int>(info.rcItem.right - info.rcItem.left - 2 * inset));
    }
    RECT edit{};
    GetClientRect(info.hwndItem, &edit);
    const auto margins = static_cast<DWORD>(SendMessageW(info.hwndItem, EM_GETMARGINS, 0, 0));
    // One pixel more for the caret after the last character.
    const int room = edit.right - LOWORD(margins) - HIWORD(margins) - 1;
    return std::max(0, widest - room);
}

// The state filter grows to the left, into the detail box beside it, until
// its entries show whole at the window's scale.
void FitStateFilter(ui::ComboBox& filter, ui::TextBox& detail) {
    const int missing = MissingTextPixels(filter);
    if (missing == 0) return;
    const int dpi = filter.Dpi();
    const int more = (missing * ui::kTwipsPerInch + dpi - 1) / dpi;  // whole pixels, rounded up
    const int gap = filter.Left() - (detail.Left() + detail.Width());
    filter.Move(filter.Left() - more, filter.Top(), filter.Width() + more, filter.Height());
    detail.SetWidth(filter.Left() - gap - detail.Left());
}

// The profile box shows its longest name whole (the open button moves right
// to make room, within the panel's width) and its list the longest entry.
void FitProfileBox(ui::ComboBox& box, ui::Button& openButton, int panelRight) {
    if (!box.Handle()) return;
    const int missing = MissingTextPixels(box);
    const int dpi = box.Dpi();
    if (missing > 0) {
        const int gap = openButton.Left() - (box.Left() + box.Width());
        const int room = panelRight - (openButton.Left() + openButton.Width());
        const int more = std::min((missing * ui::kTwipsPerInch + dpi - 1) / dpi, std::max(room, 0));
        if (more > 0) {
            box.SetWidth(box.Width() + more);
            openButton.SetLeft(box.Left() + box.Width() + gap);
        }
    }
    // The list drops as wide as its longest entry (never narrower than the box).
    const int listPixels = ui::TwipsToPixels(box.Width(), dpi) + MissingTextPixels(box) +
                           ui::SystemMetricForDpi(SM_CXVSCROLL, dpi) + 8;
    SendMessageW(box.Handle(), CB_SETDROPPEDWIDTH, static_cast<WPARAM>(listPixels), 0);
}

}  // namespace

void Form1::BindLayoutEvents() {
    // Stacking: each column lies over the scroll bar of the one to its left,
    // the drag line over the columns, the stand-in scroll bar and the search
    // panel over the table and the lower panel.
    for (auto& list : table_.List1) list.ZOrder();
    EmptyTableLine.ZOrder();  // over the lists, which leave its place unpainted
    table_.Command6.ZOrder();
    table_.VScroll1.ZOrder();
    table_.Frame5.ZOrder();
    Resize = [this] { Form_Resize(); };
    table_.HScroll1.Change = [this] { ApplyHScroll(); };
    table_.HScroll1.Scroll = [this] { ApplyHScroll(); };
    table_.ColumnsResized = [this] { Form_Resize(); };
    SetMinimumSize(MinimumWidth(), kMinimumHeight);
}

int Form1::MinimumWidth() const {
    // Every control of the lower panel whole, within the window's frame; a
    // narrower screen than that has the window as wide as the screen (the
    // lower panel then scrolls sideways with the table).
    // A pixel more: the system takes the least size in whole pixels, rounded down.
    const int frame = Handle() ? Width() - ScaleWidth() : 0;
    const int pixel = (ui::kTwipsPerInch + Dpi() - 1) / Dpi();
    const int least = PanelRight(Combo2, Command3[kOpen]) + std::max(frame, 0) + pixel;
    const int screen = StartUpEnvironment().ScreenWidthTwips();
    return screen > 0 ? std::min(least, screen) : least;
}

void Form1::Form_Resize() {
    if (!Minimized()) {
        table_.VScroll1.SetVisible(false);
        table_.VScroll1.SetValue(table_.List1[0].TopIndex());
        table_.HScroll1.SetVisible(false);
        table_.HScroll1.Move(0, table_.HScroll1.Top(), Width() - 100, table_.HScroll1.Height());
        table_.HScroll1.SetMin(0);
        table_.HScroll1.SetMax(0);
        table_.Frame1.SetLeft(0);
        if (Height() < kMinimumHeight) SetHeight(kMinimumHeight);  // lays out again, nested
        FitStateFilter(Combo2, Text1);
        FitProfileBox(Combo4, Command3[kOpen], PanelRight(Combo2, Command3[kOpen]));
        SetMinimumSize(MinimumWidth(), kMinimumHeight);
        ShareRoom(table_, RoomForColumns(table_, Width(), ScaleWidth(), Frame2.Width()));

        // The search panel, when shown, takes a band between the table's
        // scroll bar and the lower panel: it covers no control.
        const int searchBand = table_.Frame5.Visible() ? table_.Frame5.Height() : 0;
        table_.Frame1.Move(table_.Frame1.Left(), table_.Frame1.Top(), table_.List1[5].Left() + table_.List1[5].Width() + 50,
                    std::max(Height() - (Frame2.Height() + 800) - searchBand, table_.List1[0].Top() + 300));
        table_.HScroll1.SetTop(table_.Frame1.Top() + table_.Frame1.Height());
        Frame2.SetTop(table_.Frame1.Top() + table_.Frame1.Height() + table_.HScroll1.Height() + searchBand);

        // The lower panel counts as wide as its controls reach.
        const int widest = std::max(table_.Frame1.Width(), PanelRight(Combo2, Command3[kOpen]) + 60);
        if (Width() < widest) {
            if (table_.Frame1.Left() + table_.Frame1.Width() > Width()) table_.VScroll1.SetVisible(true);
            table_.HScroll1.SetMin(table_.Frame1.Left() + 45);
            const int overflow = widest - Width() + 100;
            if (overflow <= 32768) {
                table_.HScroll1.SetMax(std::min(overflow, kLargestScroll));
            } else {
                for (auto& list : table_.List1) list.SetWidth(kWideFallback);
                for (size_t c : kGrowingColumns) table_.List1[c].SetTag(std::to_wstring(kWideFallback));
                table_.ApplyColumnGeometry();
                table_.Frame1.SetWidth(table_.List1[5].Left() + table_.List1[5].Width());
                table_.HScroll1.SetMax(std::min(table_.Frame1.Width() - Width() + 100, kLargestScroll));
            }
            table_.HScroll1.SetVisible(true);
        }
        for (auto& list : table_.List1) list.SetHeight(table_.Frame1.Height() - list.Top());
        table_.VScroll1.Move(Width() - table_.VScroll1.Width() - 100, table_.List1[0].Top() + 30, table_.VScroll1.Width(),
                      table_.List1[0].Height() - 60);
        table_.VScroll1.SetMax(table_.List1[0].ListCount());
        table_.VScroll1.SetMin(0);
    }
    // The focus stays where it is; a window without one gives it to the
    // table (a hidden or disabled window cannot take it: left alone then).
    HWND focus = GetFocus();
    if (IsWindowEnabled(Handle()) && IsWindowVisible(Handle()) && (!focus || !IsChild(Handle(), focus)))
        table_.FocusActiveColumn();
    PlaceSearchPanel();
}

void Form1::ApplyHScroll() {
    const int v = table_.HScroll1.Value();
    const int w = Width();
    table_.Frame1.SetLeft(-v);
    // The lower panel scrolls only as far as its controls reach.
    if (const int panel = PanelRight(Combo2, Command3[kOpen]) + 60; panel > w) {
        Frame2.SetLeft(panel - v >= w ? -v : w - panel - 100);
    } else {
        Frame2.SetLeft(0);
    }
    PlaceSearchPanel();
    table_.VScroll1.SetVisible(table_.Frame1.Left() + table_.Frame1.Width() > w && v < table_.HScroll1.Max() - 50);
}

void Form1::PlaceSearchPanel() {
    // In its band above the lower panel, sideways where that panel is.
    ui::Frame& panel = table_.Frame5;
    panel.Move(Frame2.Left() + 75, Frame2.Top() - panel.Height(), panel.Width(), panel.Height());
}

}  // namespace varnicle
