// Finding a service by the first letters of a cell in the active column, in
// the search panel the context menu or Ctrl+F opens. The panel names the
// column it searches; Ctrl+Left and Ctrl+Right in the panel choose another.
#include "mainwindow/ServiceTable.h"
#include "ui/AccessKeys.h"

namespace varnicle {

void ServiceTable::OpenSearch() {
    Text2.SetText(L"");  // a change when it held text: one search with the empty text
    Label9.SetText(L"");
    searchFrom_ = -1;
    ShowSearchColumn();
    const bool wasShown = Frame5.Visible();
    Frame5.SetVisible(true);
    Frame5.ZOrder();
    if (!wasShown && SearchPanelShown) SearchPanelShown();
}

void ServiceTable::ShowSearchColumn() {
    Frame5.SetText(ui::WithAccessKey(L"搜索服务 " + HeaderCaption(static_cast<size_t>(activeColumn_)), L'F'));
}

void ServiceTable::Command7_Click(size_t index) {
    if (index == kNext) {
        FindRow(searchFrom_);
    } else if (Frame5.Visible()) {
        Frame5.SetVisible(false);
        if (SearchPanelShown) SearchPanelShown();
    }
}

void ServiceTable::ChooseSearchColumnByKey(int& keyCode, int shift) {
    constexpr int kCtrl = 2;
    if (shift != kCtrl || (keyCode != VK_LEFT && keyCode != VK_RIGHT) || !Frame5.Visible()) return;
    HWND focus = GetFocus();
    if (!focus || !IsChild(Frame5.Handle(), focus)) return;
    const int step = keyCode == VK_LEFT ? -1 : 1;
    keyCode = 0;
    activeColumn_ = (activeColumn_ + step + 6) % 6;
    ShowSearchColumn();
    // The text typed so far is looked for in the new column at once.
    if (!Text2.Text().empty()) FindRow(-1);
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
