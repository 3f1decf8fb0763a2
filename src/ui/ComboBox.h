#pragma once
// A drop-down combo box: editable, or a fixed list whose text is always
// one of its entries.
#include <functional>
#include <string>

#include "ui/Container.h"

namespace varnicle::ui {

class ComboBox : public Control {
public:
    enum class Kind { Editable, FixedList };
    // The height is the closed box's; the drop-down list comes below it. A
    // fixed list shows no text until an entry is chosen.
    void Create(Container& parent, const TwipsRect& rect, const std::wstring& text = {}, Kind kind = Kind::Editable);

    void AddItem(const std::wstring& text, int index = -1);
    void Clear();
    int ListCount() const;
    std::wstring List(int index) const;
    // The chosen entry, -1 when none (e.g. only a typed or design text shows).
    int ListIndex() const;
    // Choosing an entry from code fires Click, as a user's choice does.
    void SetListIndex(int index);
    // Chooses an entry without firing Click: for code that reloads once
    // after setting several boxes.
    void SelectQuietly(int index);

    std::function<void()> Click;   // an entry was chosen
    std::function<void()> Change;  // the user edited the text

protected:
    void OnCommand(int code) override;
    RECT PixelRect(const TwipsRect& rect) const override;

private:
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return SendMessageW(Handle(), message, wParam, lParam);
    }
};

}  // namespace varnicle::ui
