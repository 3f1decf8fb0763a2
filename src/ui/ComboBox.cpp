/*
 * Drives a native combo box: methods become CB_ messages, and its notifications come back through
 * OnCommand as Click and Change. Windows sends CBN_SELCHANGE for a user's choice but not for
 * CB_SETCURSEL. That is why SetListIndex calls Click itself, and why SelectQuietly can stay silent
 * by just sending the message.
 */
#include "ui/ComboBox.h"

namespace varnicle::ui {
namespace {

// Room for about ten entries when the list drops down.
constexpr int kDropDownTwips = 2400;

}  // namespace

void ComboBox::Create(Container& parent, const TwipsRect& rect, const std::wstring& text, Kind kind) {
    const DWORD style = kind == Kind::FixedList ? CBS_DROPDOWNLIST : CBS_DROPDOWN | CBS_AUTOHSCROLL;
    CreateChild(parent, L"COMBOBOX", WS_VSCROLL | WS_TABSTOP | style, 0, rect, text);
    if (kind == Kind::Editable) SetText(text);
}

RECT ComboBox::PixelRect(const TwipsRect& rect) const {
    RECT px = Control::PixelRect(rect);
    // The height a drop-down combo box is created with includes its open list. The extra 2400
    // twips are 160 pixels at 96 DPI.
    px.bottom += TwipsToPixels(kDropDownTwips, Dpi());
    return px;
}

void ComboBox::AddItem(const std::wstring& text, int index) {
    // The default -1 and an index at or past the end both append: with three entries, index 3 goes
    // to CB_ADDSTRING.
    if (index >= 0 && index < ListCount()) {
        Send(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
    } else {
        Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
}

void ComboBox::Clear() { Send(CB_RESETCONTENT); }

int ComboBox::ListCount() const { return Handle() ? static_cast<int>(Send(CB_GETCOUNT)) : 0; }

std::wstring ComboBox::List(int index) const {
    const LRESULT length = Send(CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
    if (length == CB_ERR) return {};
    // CB_GETLBTEXT also writes a terminating null, so the buffer has one character more than the
    // reported length; the resize below cuts it off.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied = Send(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied == CB_ERR ? 0 : static_cast<size_t>(copied));
    return text;
}

int ComboBox::ListIndex() const { return Handle() ? static_cast<int>(Send(CB_GETCURSEL)) : -1; }

void ComboBox::SetListIndex(int index) {
    if (index < 0 || index >= ListCount()) {
        // An index out of range clears the choice and returns before Click, so handlers hear only
        // of entries really chosen.
        Send(CB_SETCURSEL, static_cast<WPARAM>(-1));
        return;
    }
    Send(CB_SETCURSEL, static_cast<WPARAM>(index));
    if (Click) Click();
}

void ComboBox::SelectQuietly(int index) {
    Send(CB_SETCURSEL, static_cast<WPARAM>(index >= 0 && index < ListCount() ? index : -1));
}

void ComboBox::OnCommand(int code) {
    switch (code) {
    case CBN_SELCHANGE:
        // The box shows the chosen text only after this notification; a
        // Click handler reading Text() must already see it.
        if (const int index = ListIndex(); index >= 0) SetWindowTextW(Handle(), List(index).c_str());
        if (Click) Click();
        break;
    case CBN_EDITCHANGE:
        if (Change) Change();
        break;
    default:
        break;
    }
}

}  // namespace varnicle::ui
