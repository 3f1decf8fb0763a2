/*
 * Keeps a tree of items and copies it into a throwaway native menu for each showing. Add hangs
 * items under a root made on first use, each taking its command id as it is added. ShowAt fills
 * the native menu through AppendTo, waits for the choice and hands its id to Dispatch, which finds
 * the item again and runs its Click.
 */
#include "ui/PopupMenu.h"

#include "ui/Form.h"

namespace varnicle::ui {

MenuItem& MenuItem::Add(std::wstring caption) {
    children_.push_back(std::make_unique<MenuItem>(Key{}, *menu_, menu_->NextId(), std::move(caption)));
    return *children_.back();
}

// An index past the end is ignored. Otherwise the item goes with its whole subtree, so references
// that Add or Item gave out for them dangle.
void MenuItem::Remove(size_t index) {
    if (index < children_.size()) children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
}

void MenuItem::AppendTo(HMENU menu) const {
    for (const auto& child : children_) {
        if (!child->visible_) continue;
        if (child->IsSeparator()) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        UINT flags = MF_STRING | (child->enabled_ ? MF_ENABLED : MF_GRAYED) | (child->checked_ ? MF_CHECKED : 0);
        if (!child->children_.empty()) {
            // Until the parent takes it, the wrapper holds the submenu, so a failed append does
            // not leak it.
            UniqueMenu sub(CreatePopupMenu());
            child->AppendTo(sub.get());
            // The parent menu owns the submenu from here on.
            if (AppendMenuW(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub.get()), child->caption_.c_str())) {
                sub.release();
            }
        } else {
            AppendMenuW(menu, flags, static_cast<UINT_PTR>(child->id_), child->caption_.c_str());
        }
    }
}

// Searches depth first, this item included.
MenuItem* MenuItem::Find(int id) {
    if (id_ == id) return this;
    for (const auto& child : children_) {
        // cppcheck-suppress useStlAlgorithm ; it returns the nested match, not the child
        if (MenuItem* found = child->Find(id)) return found;
    }
    return nullptr;
}

PopupMenu::~PopupMenu() {
    if (owner_) owner_->RemoveMenu(this);
}

void PopupMenu::Create(Form& owner) {
    if (owner_) owner_->RemoveMenu(this);
    owner_ = &owner;
    owner.AddMenu(this);
}

MenuItem& PopupMenu::root() {
    if (!root_) root_ = std::make_unique<MenuItem>(MenuItem::Key{}, *this, 0, std::wstring{});
    return *root_;
}

// Items added before Create take ids from 0x7000 upwards and keep them afterwards.
int PopupMenu::NextId() { return owner_ ? owner_->NextCommandId() : fallbackId_++; }

int PopupMenu::Show() {
    POINT at{};
    GetCursorPos(&at);
    return ShowAt(at);
}

int PopupMenu::ShowAt(POINT at) {
    if (!owner_ || !owner_->Handle() || !root_) return 0;
    UniqueMenu menu(CreatePopupMenu());
    root_->AppendTo(menu.get());
    HWND owner = owner_->Handle();
    // Without the owner in front, the menu would not close on a click elsewhere.
    SetForegroundWindow(owner);
    const int id = static_cast<int>(
        TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN, at.x, at.y, 0, owner, nullptr));
    // The empty message makes the owner's thread leave menu handling, without which the next menu
    // may close at once.
    PostMessageW(owner, WM_NULL, 0, 0);
    // With TPM_RETURNCMD the choice comes back as the result and no WM_COMMAND is sent, so Click
    // has to be fired from here.
    if (id != 0) Dispatch(id);
    return id;
}

bool PopupMenu::Dispatch(int id) {
    // Id 0 belongs to the root and also means a dismissed menu, so it matches nothing.
    MenuItem* item = (root_ && id != 0) ? root_->Find(id) : nullptr;
    if (!item) return false;
    if (item->Click) item->Click();
    return true;
}

}  // namespace varnicle::ui
