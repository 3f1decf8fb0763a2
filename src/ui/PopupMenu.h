#pragma once
// A pop-up (context) menu built from code: a tree of items with captions,
// enabled/visible/checked states, submenus and Click events. The native menu
// is built from the tree each time it is shown.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Handles.h"

namespace varnicle::ui {

class Form;
class PopupMenu;

class MenuItem {
    // Only the menu classes create items; the key keeps the constructor
    // usable by std::make_unique.
    class Key {
        friend class MenuItem;
        friend class PopupMenu;
        Key() = default;
    };

public:
    MenuItem(Key, PopupMenu& menu, int id, std::wstring caption)
        : menu_(&menu), id_(id), caption_(std::move(caption)) {}
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    const std::wstring& Caption() const noexcept { return caption_; }
    void SetCaption(std::wstring caption) { caption_ = std::move(caption); }
    bool Enabled() const noexcept { return enabled_; }
    void SetEnabled(bool enabled) noexcept { enabled_ = enabled; }
    bool Visible() const noexcept { return visible_; }
    void SetVisible(bool visible) noexcept { visible_ = visible; }
    bool Checked() const noexcept { return checked_; }
    void SetChecked(bool checked) noexcept { checked_ = checked; }
    bool IsSeparator() const noexcept { return caption_ == L"-"; }
    // The command id the item sends to its form.
    int Id() const noexcept { return id_; }

    // Children make this item a submenu. Items of an indexed array are the
    // children added in a row; Item(i) and Count() reach them by position.
    MenuItem& Add(std::wstring caption);
    MenuItem& AddSeparator() { return Add(L"-"); }
    void Remove(size_t index);
    void Clear() noexcept { children_.clear(); }
    size_t Count() const noexcept { return children_.size(); }
    MenuItem& Item(size_t index) { return *children_.at(index); }

    std::function<void()> Click;

private:
    friend class PopupMenu;
    void AppendTo(HMENU menu) const;
    MenuItem* Find(int id);

    PopupMenu* menu_;
    int id_;
    std::wstring caption_;
    bool enabled_ = true;
    bool visible_ = true;
    bool checked_ = false;
    std::vector<std::unique_ptr<MenuItem>> children_;
};

class PopupMenu {
public:
    PopupMenu() = default;
    ~PopupMenu();
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    // The form owns the menu while it shows and receives its commands.
    void Create(Form& owner);

    MenuItem& Add(std::wstring caption) { return root().Add(std::move(caption)); }
    MenuItem& AddSeparator() { return root().AddSeparator(); }
    size_t Count() const noexcept { return root_ ? root_->Count() : 0; }
    MenuItem& Item(size_t index) { return root().Item(index); }

    // Shows the menu at the cursor and fires the chosen item's Click.
    // Returns the chosen item's id, 0 when the menu was dismissed.
    int Show();
    // The same at a point of the screen (pixels).
    int ShowAt(POINT screen);
    // Fires the Click of the item with this command id; false if not ours.
    bool Dispatch(int id);

private:
    friend class MenuItem;
    friend class Form;
    MenuItem& root();
    int NextId();

    Form* owner_ = nullptr;
    std::unique_ptr<MenuItem> root_;
    int fallbackId_ = 0x7000;
};

}  // namespace varnicle::ui
