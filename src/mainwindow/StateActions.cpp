// The action box Combo3, the action button Command2 and the state items of
// the context menu: each asks the service actions for its action on the
// service the user chose; the menu's items that cannot apply to the
// service's state are greyed.
#include "mainwindow/Form1.h"
#include "mainwindow/StateActionTable.h"

namespace varnicle {

void Form1::BindStateActionEvents() {
    Combo3.Click = [this] { Combo3_Click(); };
    Command2.Click = [this] {
        actions_.Request(Combo3.ListIndex(), SelectedService(), [this] { return Combo3.ListIndex(); });
    };
    // The service whose row opened the menu, whatever the table did since.
    for (size_t i = 0; i < Cserv.size(); ++i)
        Cserv[i]->Click = [this, i] { actions_.Request(static_cast<int>(i), menuService_); };
}

void Form1::FitStateItems() {
    // Read from the manager as the menu opens: the cell may be older than
    // the state, and what the service accepts changes with it.
    const NTServiceControl::SvcStatus now =
        menuService_.empty() ? NTServiceControl::SvcStatus{} : services_.GetSvcStatus(menuService_);
    for (size_t i = 0; i < Cserv.size(); ++i) Cserv[i]->SetEnabled(ActionFits(static_cast<int>(i), now));
}

void Form1::Combo3_Click() {
    // The button names the action it will perform.
    Command2.SetText(ActionCaption(StateActionFor(Combo3.ListIndex())));
}

std::wstring Form1::SelectedService() const {
    const int row = table_.CurrentRow();
    return row < 0 ? std::wstring() : table_.Cell(row, kNameColumn);
}

}  // namespace varnicle
