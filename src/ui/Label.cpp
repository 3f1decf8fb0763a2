/*
 * Wraps a native static control and keeps its border and mnemonic settings in the window's own
 * style bits, read back on demand. Alignment is also held in a field, so it can be chosen before
 * Create builds the window from it, whereas the border and mnemonic setters do nothing until the
 * window exists. Mouse messages run through ControlProc, which puts the events around the native
 * handling; clicks arrive separately as notification codes in OnCommand.
 */
#include "ui/Label.h"

namespace varnicle::ui {
namespace {

DWORD AlignmentStyle(Alignment alignment) noexcept {
    switch (alignment) {
    case Alignment::Center:
        return SS_CENTER;
    case Alignment::Right:
        return SS_RIGHT;
    case Alignment::Left:
        break;
    }
    return SS_LEFT;
}

}  // namespace

void Label::Create(Container& parent, const TwipsRect& rect, const std::wstring& caption) {
    // SS_NOTIFY: without it a static control lets the mouse through to its parent.
    CreateChild(parent, L"STATIC", SS_NOTIFY | SS_NOPREFIX | AlignmentStyle(alignment_), 0, rect, caption);
}

void Label::SetAlignment(Alignment alignment) {
    alignment_ = alignment;
    if (!Handle()) return;
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_STYLE));
    // The type bits hold one number, not separate flags, so they are cleared first: adding
    // SS_RIGHT (2) to SS_CENTER (1) would give 3, which is SS_ICON.
    SetWindowLongPtrW(Handle(), GWL_STYLE, static_cast<LONG_PTR>((style & ~static_cast<DWORD>(SS_TYPEMASK)) |
                                                                 AlignmentStyle(alignment)));
    InvalidateRect(Handle(), nullptr, TRUE);
}

bool Label::UseMnemonic() const {
    return Handle() && !(GetWindowLongPtrW(Handle(), GWL_STYLE) & SS_NOPREFIX);
}

void Label::SetUseMnemonic(bool use) {
    if (!Handle()) return;
    auto style = static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_STYLE));
    style = use ? (style & ~static_cast<DWORD>(SS_NOPREFIX)) : (style | SS_NOPREFIX);
    SetWindowLongPtrW(Handle(), GWL_STYLE, static_cast<LONG_PTR>(style));
    InvalidateRect(Handle(), nullptr, TRUE);
}

bool Label::Border() const { return Handle() && (GetWindowLongPtrW(Handle(), GWL_STYLE) & WS_BORDER) != 0; }

void Label::SetBorder(bool border) {
    if (!Handle()) return;
    auto style = static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_STYLE));
    style = border ? (style | WS_BORDER) : (style & ~static_cast<DWORD>(WS_BORDER));
    SetWindowLongPtrW(Handle(), GWL_STYLE, static_cast<LONG_PTR>(style));
    // Windows caches the frame, so a changed WS_BORDER takes effect only once SWP_FRAMECHANGED has
    // the client area recalculated; the other flags keep place, size and order.
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    InvalidateRect(Handle(), nullptr, TRUE);
}

LRESULT Label::ControlProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A label keeps the mouse while its left button is held, so a drag that
    // leaves it still reaches it.
    if (message == WM_LBUTTONDOWN) SetCapture(Handle());
    // The capture ends before MouseUp fires, so the handler runs with the mouse already free.
    if (message == WM_LBUTTONUP && GetCapture() == Handle()) {
        const LRESULT result = Default(message, wParam, lParam);
        ReleaseCapture();
        Fire(message, wParam, lParam, Dpi());
        return result;
    }
    if (auto result = Around(message, wParam, lParam, Dpi(), [&] { return Default(message, wParam, lParam); }))
        return *result;
    if (message == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT && pointer_ != MousePointer::Default) {
        SetCursor(LoadCursorW(nullptr, pointer_ == MousePointer::SizeWE ? IDC_SIZEWE : IDC_ARROW));
        // TRUE ends the cursor handling; passing the message on would let the default cursor
        // replace this one.
        return TRUE;
    }
    return Default(message, wParam, lParam);
}

void Label::OnCommand(int code) {
    if (code == STN_CLICKED && Click) Click();
    if (code == STN_DBLCLK && DblClick) DblClick();
}

HBRUSH Label::OnCtlColor(HDC dc) { return colors_.Apply(dc); }

}  // namespace varnicle::ui
