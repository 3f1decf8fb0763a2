/*
 * Wraps the native edit control, turning its messages into events that can change or swallow
 * input. ControlProc offers each message to the mouse handling first, then passes keys through
 * KeyDown or KeyPress before the control acts on them. Text changes come back separately, through
 * OnCommand.
 */
#include "ui/TextBox.h"

#include "ui/MouseEvents.h"

namespace varnicle::ui {

void TextBox::Create(Container& parent, const TwipsRect& rect, const TextBoxStyle& style, const std::wstring& text) {
    DWORD windowStyle = WS_TABSTOP;
    windowStyle |= style.multiLine ? (ES_MULTILINE | ES_AUTOVSCROLL) : ES_AUTOHSCROLL;
    if (style.readOnly) windowStyle |= ES_READONLY;
    if (style.keepSelectionShown) windowStyle |= ES_NOHIDESEL;
    // A multi-line edit wraps its lines unless it has ES_AUTOHSCROLL, so the horizontal bar needs
    // that style too.
    if (style.multiLine && style.scrollBars) windowStyle |= WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL;
    switch (style.alignment) {
    case Alignment::Center:
        windowStyle |= ES_CENTER;
        break;
    case Alignment::Right:
        windowStyle |= ES_RIGHT;
        break;
    case Alignment::Left:
        break;
    }
    CreateChild(parent, L"EDIT", windowStyle, style.border ? WS_EX_CLIENTEDGE : 0, rect, text);
}

// Read from the live window style, which EM_SETREADONLY updates, so no copy can go stale. Before
// Create the answer is false.
bool TextBox::ReadOnly() const { return Handle() && (GetWindowLongPtrW(Handle(), GWL_STYLE) & ES_READONLY) != 0; }

void TextBox::SetReadOnly(bool readOnly) {
    if (Handle()) SendMessageW(Handle(), EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

int TextBox::SelStart() const {
    DWORD start = 0;
    if (Handle()) SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    return static_cast<int>(start);
}

int TextBox::SelLength() const {
    DWORD start = 0;
    DWORD end = 0;
    if (Handle()) SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // The end is the position after the last selected character: a selection from 3 to 7 has
    // length 4.
    return static_cast<int>(end - start);
}

void TextBox::Select(int start, int length) {
    // Select(2, 3) sends 2 and 5. Select(0, -1) sends an end of -1, which selects all the text.
    if (Handle()) SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start + length));
}

LRESULT TextBox::ControlProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A result from the mouse handling ends the message here; an empty one lets it go on to the
    // keys.
    if (auto result = Around(message, wParam, lParam, Dpi(), [&] { return Default(message, wParam, lParam); }))
        return *result;
    if (message == WM_KEYDOWN && KeyDown) {
        int key = static_cast<int>(wParam);
        KeyDown(key, ShiftState());
        if (key == 0) return 0;
        wParam = static_cast<WPARAM>(key);
    } else if (message == WM_CHAR && KeyPress) {
        auto key = static_cast<wchar_t>(wParam);
        KeyPress(key);
        if (key == 0) return 0;
        // The control receives the handler's character: changing 'a' to 'A' in KeyPress makes the
        // box insert 'A'.
        wParam = static_cast<WPARAM>(key);
    }
    return Default(message, wParam, lParam);
}

void TextBox::OnCommand(int code) {
    if (code == EN_CHANGE && Change) Change();
}

HBRUSH TextBox::OnCtlColor(HDC dc) { return colors_.Apply(dc); }

}  // namespace varnicle::ui
