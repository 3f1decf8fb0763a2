#pragma once
// A text box (edit control), single or multi-line.
#include <functional>
#include <string>

#include "ui/Container.h"
#include "ui/ControlColors.h"
#include "ui/MouseEvents.h"

namespace varnicle::ui {

// What an edit control fixes when it is created.
struct TextBoxStyle {
    bool multiLine = false;
    bool border = true;
    Alignment alignment = Alignment::Left;
    bool readOnly = false;
    bool scrollBars = false;  // multi-line: both scroll bars, lines not wrapped
    bool keepSelectionShown = false;  // the selection stays shown while another control has the focus
};

class TextBox : public Control, public MouseEvents, public ColorProperties<TextBox> {
public:
    TextBox() noexcept : ColorProperties(COLOR_WINDOW, COLOR_WINDOWTEXT) {}
    void Create(Container& parent, const TwipsRect& rect, const TextBoxStyle& style = {},
                const std::wstring& text = {});

    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);

    // The selection, in characters.
    int SelStart() const;
    int SelLength() const;
    void Select(int start, int length);


    std::function<void()> Change;
    // Both fire before the box acts on the key; a zero key swallows it.
    std::function<void(int& keyCode, int shift)> KeyDown;
    std::function<void(wchar_t& key)> KeyPress;

protected:
    LRESULT ControlProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCommand(int code) override;
    HBRUSH OnCtlColor(HDC dc) override;

private:
};

}  // namespace varnicle::ui
