// The layout of the main window: the table above its sideways scroll bar and
// the lower panel, scrolled sideways when the window is narrower than they
// are, and laid out again when a column's width changed.
#include "mainwindow/Form1.h"

#include <algorithm>

namespace varnicle {
namespace {

constexpr int kMinimumHeight = 3400;
constexpr int kWideFallback = 6540;
// The scroll bar's values are 16-bit; a wider range is cut to the largest one.
constexpr int kLargestScroll = 32767;

}  // namespace

void Form1::BindLayoutEvents() {
    // Stacking: each column lies over the scroll bar of the one to its left,
    // the drag line over the columns, the stand-in scroll bar and the search
    // panel over the table and the lower panel.
    for (auto& list : table_.List1) list.ZOrder();
    table_.Command6.ZOrder();
    table_.VScroll1.ZOrder();
    table_.Frame5.ZOrder();
    Resize = [this] { Form_Resize(); };
    table_.HScroll1.Change = [this] { ApplyHScroll(); };
    table_.HScroll1.Scroll = [this] { ApplyHScroll(); };
    table_.ColumnsResized = [this] { Form_Resize(); };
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

        table_.Frame1.Move(table_.Frame1.Left(), table_.Frame1.Top(), table_.List1[5].Left() + table_.List1[5].Width() + 50,
                    Height() - (Frame2.Height() + 800));
        table_.HScroll1.SetTop(table_.Frame1.Top() + table_.Frame1.Height());
        Frame2.SetTop(table_.Frame1.Top() + table_.Frame1.Height() + table_.HScroll1.Height());

        const int widest = std::max(table_.Frame1.Width(), Frame2.Width());
        if (Width() < widest) {
            if (table_.Frame1.Left() + table_.Frame1.Width() > Width()) table_.VScroll1.SetVisible(true);
            table_.HScroll1.SetMin(table_.Frame1.Left() + 45);
            const int overflow = widest - Width() + 100;
            if (overflow <= 32768) {
                table_.HScroll1.SetMax(std::min(overflow, kLargestScroll));
            } else {
                for (auto& list : table_.List1) list.SetWidth(kWideFallback);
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
    // A hidden or disabled window cannot take the focus; it is left alone then.
    if (IsWindowEnabled(Handle()) && IsWindowVisible(Handle())) Command1.SetFocus();
    PlaceSearchPanel();
}

void Form1::ApplyHScroll() {
    const int v = table_.HScroll1.Value();
    const int w = Width();
    table_.Frame1.SetLeft(-v);
    if (Frame2.Width() > w) {
        Frame2.SetLeft(Frame2.Width() - v >= w ? -v : w - Frame2.Width() - 100);
    } else {
        Frame2.SetLeft(0);
    }
    PlaceSearchPanel();
    table_.VScroll1.SetVisible(table_.Frame1.Left() + table_.Frame1.Width() > w && v < table_.HScroll1.Max() - 50);
}

void Form1::PlaceSearchPanel() {
    // Over the lower panel, beside its filter box, wherever that panel is.
    ui::Frame& panel = table_.Frame5;
    panel.Move(Frame2.Left() + 3090, Frame2.Top(), panel.Width(), panel.Height());
}

}  // namespace varnicle
