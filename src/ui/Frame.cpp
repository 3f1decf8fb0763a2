/*
 * Draws a group box around its children when the window has text, and passes their messages on.
 * ControlProc offers list items to DrawItem first, then lets RouteToChild answer, and only then
 * handles its own painting. Paint reads text and font afresh each time, so a change of either
 * needs just a repaint.
 */
#include "ui/Frame.h"

namespace varnicle::ui {

const wchar_t* Frame::ClassName() {
    static const wchar_t* const name =
        RegisterOwnClass(L"VarnicleFrame", CS_HREDRAW | CS_VREDRAW, GetSysColorBrush(COLOR_BTNFACE));
    return name;
}

void Frame::Create(Container& parent, const TwipsRect& rect, const std::wstring& caption) {
    CreateChild(parent, ClassName(), 0, WS_EX_CONTROLPARENT, rect, caption);
}

void Frame::Paint() {
    PAINTSTRUCT ps{};
    // Needed without a caption too: BeginPaint validates the area, or WM_PAINT would keep coming.
    HDC dc = BeginPaint(Handle(), &ps);
    const std::wstring caption = Text();
    if (!caption.empty()) {
        SelectedObject font(dc, FontHandle());
        // "&X" shows X underlined: the frame's access key, as a button's.
        RECT extent{};
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &extent, DT_SINGLELINE | DT_CALCRECT);
        RECT box{};
        GetClientRect(Handle(), &box);
        // The top line runs through the caption's middle: a 16-pixel-high text puts it at 8.
        box.top = extent.bottom / 2;
        DrawEdge(dc, &box, EDGE_ETCHED, BF_RECT);
        // The caption interrupts the top line, on the frame's own background.
        const int captionLeft = TwipsToPixels(120, Dpi());
        // Two spare pixels on each side: a 50-pixel text starting at 8 clears 8 to 62.
        RECT text{captionLeft, 0, captionLeft + extent.right + 4, extent.bottom};
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &text, nullptr, 0, nullptr);
        text.left += 2;
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_SINGLELINE);
    }
    EndPaint(Handle(), &ps);
}

LRESULT Frame::ControlProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (message == WM_DRAWITEM && lParam != 0 && DrawItem) {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.CtlType == ODT_LISTBOX && DrawItem(item)) return TRUE;
    }
    if (RouteToChild(message, wParam, lParam, result)) return result;
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_SETTEXT:
    case WM_SETFONT:
        // Default runs first so that the repaint finds the new text or font.
        result = Default(message, wParam, lParam);
        InvalidateRect(Handle(), nullptr, TRUE);
        return result;
    default:
        return Default(message, wParam, lParam);
    }
}

}  // namespace varnicle::ui
