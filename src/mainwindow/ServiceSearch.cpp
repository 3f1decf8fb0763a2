// Finding a service by the first letters of a cell in the active column, in
// the search panel the context menu opens.
#include "mainwindow/Form1.h"

namespace varnicle {

void Form1::BindSearchEvents() {
    SearchColumn->Click = [this] { SearchColumn_Click(); };
    Text2.Change = [this] { FindRow(-1); };
    for (int i = 0; i < 2; ++i) Command7[i].Click = [this, i] { Command7_Click(i); };
}

void Form1::SearchColumn_Click() {
    Text2.SetText(L"");  // a change when it held text: one search with the empty text
    Label9.SetText(L"");
    SearchFrom = -1;
    Frame5.SetText(L"搜索服务 " + Label1[ActiveColumn].Text());
    PlaceSearchPanel();
    Frame5.SetVisible(true);
    Frame5.ZOrder();
}

void Form1::Command7_Click(int index) {
    if (index == 1) {
        FindRow(SearchFrom);
    } else {
        Frame5.SetVisible(false);
    }
}

void Form1::FindRow(std::int32_t start) {
    // The toolkit's own prefix search: an empty text matches nothing.
    const std::int32_t found = List1[ActiveColumn].FindPrefix(Text2.Text(), start);
    SearchFrom = found;
    if (found < 0) {
        Label9.SetText(L"不存在相关服务");
        return;
    }
    Label9.SetText(L"搜索相关服务");
    SelectRow(-1, found, MarkedRow);
}

}  // namespace varnicle
