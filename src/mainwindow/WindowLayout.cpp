// The layout of the main window: the table above its sideways scroll bar and
// the lower panel, scrolled sideways when the window is narrower than they
// are, and the column widths the user drags at the headers' right edges.
#include "mainwindow/Form1.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>

namespace varnicle {
namespace {

constexpr int kMinimumHeight = 3400;
constexpr int kHiddenScrollBar = 285;  // each list covers its left neighbour's scroll bar
constexpr int kEdgeZone = 150;         // the rightmost part of a header that drags its edge
constexpr int kWideFallback = 6540;
// The scroll bar's values are 16-bit; a wider range is cut to the largest one.
constexpr int kLargestScroll = 32767;

}  // namespace

void Form1::BindLayoutEvents() {
    // Stacking: each column lies over the scroll bar of the one to its left,
    // the drag line over the columns, the stand-in scroll bar and the search
    // panel over the table and the lower panel.
    for (auto& list : List1) list.ZOrder();
    Command6.ZOrder();
    VScroll1.ZOrder();
    Frame5.ZOrder();
    Resize = [this] { Form_Resize(); };
    HScroll1.Change = [this] { ApplyHScroll(); };
    HScroll1.Scroll = [this] { ApplyHScroll(); };
    for (int i = 0; i < 6; ++i) {
        Label1[i].MouseMove = [this, i](int button, int, float x, float) { Label1_MouseMove(i, button, x); };
        Label1[i].MouseUp = [this](int, int, float x, float) { EndHeaderDrag(x); };
    }
}

void Form1::Form_Resize() {
    if (!Minimized()) {
        VScroll1.SetVisible(false);
        VScroll1.SetValue(List1[0].TopIndex());
        HScroll1.SetVisible(false);
        HScroll1.Move(0, HScroll1.Top(), Width() - 100, HScroll1.Height());
        HScroll1.SetMin(0);
        HScroll1.SetMax(0);
        Frame1.SetLeft(0);
        if (Height() < kMinimumHeight) SetHeight(kMinimumHeight);  // lays out again, nested

        Frame1.Move(Frame1.Left(), Frame1.Top(), List1[5].Left() + List1[5].Width() + 50,
                    Height() - (Frame2.Height() + 800));
        HScroll1.SetTop(Frame1.Top() + Frame1.Height());
        Frame2.SetTop(Frame1.Top() + Frame1.Height() + HScroll1.Height());

        const int widest = std::max(Frame1.Width(), Frame2.Width());
        if (Width() < widest) {
            if (Frame1.Left() + Frame1.Width() > Width()) VScroll1.SetVisible(true);
            HScroll1.SetMin(Frame1.Left() + 45);
            const int overflow = widest - Width() + 100;
            if (overflow <= 32768) {
                HScroll1.SetMax(std::min(overflow, kLargestScroll));
            } else {
                for (auto& list : List1) list.SetWidth(kWideFallback);
                ApplyColumnGeometry();
                Frame1.SetWidth(List1[5].Left() + List1[5].Width());
                HScroll1.SetMax(std::min(Frame1.Width() - Width() + 100, kLargestScroll));
            }
            HScroll1.SetVisible(true);
        }
        for (auto& list : List1) list.SetHeight(Frame1.Height() - list.Top());
        VScroll1.Move(Width() - VScroll1.Width() - 100, List1[0].Top() + 30, VScroll1.Width(),
                      List1[0].Height() - 60);
        VScroll1.SetMax(List1[0].ListCount());
        VScroll1.SetMin(0);
    }
    // A hidden or disabled window cannot take the focus; it is left alone then.
    if (IsWindowEnabled(Handle()) && IsWindowVisible(Handle())) Command1.SetFocus();
    PlaceSearchPanel();
}

void Form1::ApplyHScroll() {
    const int v = HScroll1.Value();
    const int w = Width();
    Frame1.SetLeft(-v);
    if (Frame2.Width() > w) {
        Frame2.SetLeft(Frame2.Width() - v >= w ? -v : w - Frame2.Width() - 100);
    } else {
        Frame2.SetLeft(0);
    }
    PlaceSearchPanel();
    VScroll1.SetVisible(Frame1.Left() + Frame1.Width() > w && v < HScroll1.Max() - 50);
}

void Form1::PlaceSearchPanel() {
    // Over the lower panel, beside its filter box, wherever that panel is.
    Frame5.Move(Frame2.Left() + 3090, Frame2.Top(), Frame5.Width(), Frame5.Height());
}

void Form1::ApplyColumnGeometry() {
    for (size_t i = 0; i < 5; ++i) {
        List1[i + 1].SetLeft(List1[i].Left() + List1[i].Width() - kHiddenScrollBar);
        Label1[i].Move(List1[i].Left(), Label1[i].Top(), List1[i].Width() - kHiddenScrollBar, Label1[i].Height());
    }
    Label1[5].Move(List1[5].Left(), Label1[5].Top(), List1[5].Width(), Label1[5].Height());
}

void Form1::Label1_MouseMove(int index, int button, float x) {
    ui::Label& header = Label1[index];
    const bool inEdge = x > static_cast<float>(header.Width() - kEdgeZone);
    header.SetMousePointer(inEdge ? ui::MousePointer::SizeWE : ui::MousePointer::Default);
    if (button == 1 && (Command6.Visible() || inEdge) && x > 50) {
        const int width = static_cast<int>(std::lround(x));
        header.SetWidth(width);
        Command6.Move(header.Left() + width, Command6.Top(), Command6.Width(), Frame1.Height());
        Command6.SetVisible(true);
        Command6.ZOrder();
        Command6.SetTag(std::to_wstring(index));
        return;
    }
    EndHeaderDrag(x);
}

void Form1::EndHeaderDrag(float x) {
    if (!Command6.Visible() || x <= 25) return;  // a release this close to the left keeps the drag open
    const long column = std::wcstol(Command6.Tag().c_str(), nullptr, 10);
    if (column < 0 || column > 5) return;
    const auto c = static_cast<size_t>(column);
    List1[c].SetWidth(static_cast<int>(std::lround(x)) + kHiddenScrollBar);
    ApplyColumnGeometry();
    Frame1.SetWidth(List1[5].Left() + List1[5].Width());
    Form_Resize();
    Command6.SetVisible(false);
}

}  // namespace varnicle
