/*
 * Draws an outlined figure in its own window class, with the setters storing a property and
 * invalidating the window so that Paint picks it up. ControlProc lets the mouse through,
 * suppresses background erasing and leaves the whole picture to Paint.
 */
#include "ui/Shape.h"

#include <algorithm>

namespace varnicle::ui {

const wchar_t* Shape::ClassName() {
    // The redraw styles repaint the whole figure on a resize, since its outline and corners depend
    // on the full size.
    static const wchar_t* const name = RegisterOwnClass(L"VarnicleShape", CS_HREDRAW | CS_VREDRAW, nullptr);
    return name;
}

void Shape::Create(Container& parent, const TwipsRect& rect, ShapeKind kind) {
    kind_ = kind;
    // See-through until filled: siblings below are painted first.
    CreateChild(parent, ClassName(), 0, WS_EX_TRANSPARENT, rect, {});
}

void Shape::SetKind(ShapeKind kind) {
    kind_ = kind;
    Redraw();
}

void Shape::SetBorderColor(COLORREF color) {
    border_ = color;
    Redraw();
}

void Shape::SetBackColor(COLORREF color) {
    back_ = color;
    Redraw();
}

void Shape::SetFilled(bool filled) {
    filled_ = filled;
    if (Handle()) {
        auto ex = static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_EXSTYLE));
        // An opaque figure drops the transparent style; an outline gets it back, so siblings below
        // are painted before it.
        ex = filled ? (ex & ~static_cast<DWORD>(WS_EX_TRANSPARENT)) : (ex | WS_EX_TRANSPARENT);
        SetWindowLongPtrW(Handle(), GWL_EXSTYLE, static_cast<LONG_PTR>(ex));
    }
    Redraw();
}

void Shape::Redraw() {
    if (Handle()) InvalidateRect(Handle(), nullptr, TRUE);
}

void Shape::Paint() {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(Handle(), &ps);
    RECT client{};
    GetClientRect(Handle(), &client);
    if (filled_) {
        // The corners outside the curve show the container's face.
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    }
    {
        // The inner block ends the selections before the pen and brush are destroyed, and all of
        // them before EndPaint gives up the device context.
        UniquePen pen(CreatePen(PS_SOLID, 1, border_));
        UniqueBrush fill(filled_ ? CreateSolidBrush(back_) : nullptr);
        SelectedObject selectPen(dc, pen.get());
        SelectedObject selectBrush(dc, filled_ ? static_cast<HGDIOBJ>(fill.get()) : GetStockObject(NULL_BRUSH));
        if (kind_ == ShapeKind::RoundedRectangle) {
            // The corner is a third of the shorter side and at least 2: a 120 by 60 client area
            // gives 20, one only 3 high gives 2 instead of 1.
            const int corner = std::max(2, static_cast<int>(std::min(client.right, client.bottom) / 3));
            RoundRect(dc, 0, 0, client.right, client.bottom, corner, corner);
        } else {
            Rectangle(dc, 0, 0, client.right, client.bottom);
        }
    }
    EndPaint(Handle(), &ps);
}

LRESULT Shape::ControlProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCHITTEST:
        // Hit testing goes on to the window beneath in the same thread, so clicks reach what the
        // figure covers.
        return HTTRANSPARENT;
    case WM_ERASEBKGND:
        // Claiming the background is erased keeps what lies behind an unfilled figure and avoids
        // flicker under a filled one.
        return 1;
    case WM_PAINT:
        Paint();
        return 0;
    default:
        return Default(message, wParam, lParam);
    }
}

}  // namespace varnicle::ui
