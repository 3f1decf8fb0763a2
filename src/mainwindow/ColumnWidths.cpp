// Column widths: a header's right edge dragged with the left button moves
// the drag line; releasing it gives the column its new width and places the
// columns after it again.
#include "mainwindow/ServiceTable.h"

#include <cmath>
#include <cwchar>
#include <string>

namespace varnicle {
namespace {

constexpr int kHiddenScrollBar = 285;  // each list covers its left neighbour's scroll bar
constexpr int kEdgeZone = 150;         // the rightmost part of a header that drags its edge

}  // namespace

void ServiceTable::ApplyColumnGeometry() {
    for (size_t i = 0; i < 5; ++i) {
        List1[i + 1].SetLeft(List1[i].Left() + List1[i].Width() - kHiddenScrollBar);
        Label1[i].Move(List1[i].Left(), Label1[i].Top(), List1[i].Width() - kHiddenScrollBar, Label1[i].Height());
    }
    Label1[5].Move(List1[5].Left(), Label1[5].Top(), List1[5].Width(), Label1[5].Height());
}

bool ServiceTable::InDragEdge(const ui::Label& header, float x) {
    return x > static_cast<float>(header.Width() - kEdgeZone);
}

void ServiceTable::Label1_MouseMove(int index, int button, float x) {
    ui::Label& header = Label1[static_cast<size_t>(index)];
    const bool inEdge = InDragEdge(header, x);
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

void ServiceTable::EndHeaderDrag(float x) {
    if (!Command6.Visible() || x <= 25) return;  // a release this close to the left keeps the drag open
    const long column = std::wcstol(Command6.Tag().c_str(), nullptr, 10);
    if (column < 0 || column > 5) return;
    const auto c = static_cast<size_t>(column);
    const int width = static_cast<int>(std::lround(x)) + kHiddenScrollBar;
    // A column that shares a wide window's room (its own width in its Tag)
    // keeps that share: the drag changes its own width by as much.
    if (const std::wstring& own = List1[c].Tag(); !own.empty()) {
        List1[c].SetTag(std::to_wstring(std::wcstol(own.c_str(), nullptr, 10) + width - List1[c].Width()));
    }
    List1[c].SetWidth(width);
    ApplyColumnGeometry();
    Frame1.SetWidth(List1[5].Left() + List1[5].Width());
    if (ColumnsResized) ColumnsResized();
    Command6.SetVisible(false);
}

}  // namespace varnicle
