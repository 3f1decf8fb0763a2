/*
 * Wraps the native push button and takes over its painting once a back colour is set. Messages
 * enter at ControlProc, which offers them to Around together with a callback into OwnProc. Without
 * a colour OwnProc leaves everything to the native procedure. The colour and its brush are set
 * together, which lets PaintSolid use both without a check.
 */
#include "ui/Button.h"

namespace varnicle::ui {

void Button::Create(Container& parent, const TwipsRect& rect, const std::wstring& caption) {
    CreateChild(parent, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0, rect, caption);
}

void Button::SetBackColor(COLORREF color) {
    back_ = color;
    brush_.reset(CreateSolidBrush(color));
    if (Handle()) InvalidateRect(Handle(), nullptr, TRUE);
}

void Button::PaintSolid() {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(Handle(), &ps);
    RECT client{};
    GetClientRect(Handle(), &client);
    FillRect(dc, &client, brush_.get());
    if (const std::wstring caption = Text(); !caption.empty()) {
        SelectedObject font(dc, FontHandle());
        SetBkMode(dc, TRANSPARENT);
        // The caption in whichever of black and white stands out on the colour.
        const int luminance = GetRValue(*back_) * 3 + GetGValue(*back_) * 6 + GetBValue(*back_);
        // The weights add up to 10, so the sum runs from 0 to 2550 and 1280 is about the middle.
        // Pure red gives 765 and a white caption, pure green 1530 and a black one.
        SetTextColor(dc, luminance < 1280 ? RGB(255, 255, 255) : RGB(0, 0, 0));
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &client,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    EndPaint(Handle(), &ps);
}

LRESULT Button::ControlProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto result = Around(message, wParam, lParam, Dpi(), [&] { return OwnProc(message, wParam, lParam); }))
        return *result;
    return OwnProc(message, wParam, lParam);
}

LRESULT Button::OwnProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!back_) return Default(message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        PaintSolid();
        return 0;
    case WM_ERASEBKGND:
        // Nonzero tells the system the background is done; PaintSolid fills the whole client area
        // anyway, and erasing first would flicker.
        return 1;
    case BM_SETSTATE:
    case BM_SETCHECK:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SETTEXT:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
        // The native button paints these states straight away; paint over them.
        const LRESULT result = Default(message, wParam, lParam);
        // The handle is tested again because the native button sends its click from within
        // WM_LBUTTONUP, and a handler may have destroyed the window by now.
        if (Handle()) InvalidateRect(Handle(), nullptr, FALSE);
        return result;
    }
    default:
        return Default(message, wParam, lParam);
    }
}

void Button::OnCommand(int code) {
    if (code == BN_CLICKED && Click) Click();
}

}  // namespace varnicle::ui
