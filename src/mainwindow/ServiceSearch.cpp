// Finding a service by the first letters of a cell in the active column, in
// the search panel the context menu opens.
#include "mainwindow/ServiceTable.h"
#include "ui/AccessKeys.h"

namespace varnicle {

void ServiceTable::OpenSearch() {
    Text2.SetText(L"");  // a change when it held text: one search with the empty text
    Label9.SetText(L"");
    searchFrom_ = -1;
    Frame5.SetText(ui::WithAccessKey(L"搜索服务 " + Label1[static_cast<size_t>(activeColumn_)].Text(), L'F'));
    Frame5.SetVisible(true);
    Frame5.ZOrder();
}

void ServiceTable::Command7_Click(size_t index) {
    if (index == kNext) {
        FindRow(searchFrom_);
    } else {
        Frame5.SetVisible(false);
    }
}

void ServiceTable::CloseSearchOnEscape(int& keyCode) {
    if (keyCode != VK_ESCAPE || !Frame5.Visible()) return;
    HWND focus = GetFocus();
    const bool inPanel = focus && IsChild(Frame5.Handle(), focus);
    if (!inPanel && !(focus && IsChild(Frame1.Handle(), focus))) return;
    keyCode = 0;
    Command7_Click(kDone);
    // The focus would stay on a hidden control: the column searched takes it.
    if (inPanel) List1[static_cast<size_t>(activeColumn_)].SetFocus();
}

void ServiceTable::FindRow(std::int32_t start) {
    // The toolkit's own prefix search: an empty text matches nothing.
    const std::int32_t found = List1[static_cast<size_t>(activeColumn_)].FindPrefix(Text2.Text(), start);
    searchFrom_ = found;
    if (found < 0) {
        Label9.SetText(L"不存在相关服务");
        return;
    }
    Label9.SetText(L"搜索相关服务");
    SelectRow(-1, found);
}

}  // namespace varnicle
