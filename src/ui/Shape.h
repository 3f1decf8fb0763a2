#pragma once
// A painted figure: a rectangle or rounded rectangle, outlined and either
// filled with the back colour or see-through. It takes no mouse input.
#include "ui/Container.h"

namespace varnicle::ui {

enum class ShapeKind { Rectangle, RoundedRectangle };

class Shape : public Control {
public:
    void Create(Container& parent, const TwipsRect& rect, ShapeKind kind = ShapeKind::RoundedRectangle);

    ShapeKind Kind() const noexcept { return kind_; }
    void SetKind(ShapeKind kind);
    COLORREF BorderColor() const noexcept { return border_; }
    void SetBorderColor(COLORREF color);
    COLORREF BackColor() const noexcept { return back_; }
    void SetBackColor(COLORREF color);
    // Filled with the back colour (opaque), or outline only (transparent).
    bool Filled() const noexcept { return filled_; }
    void SetFilled(bool filled);

protected:
    LRESULT ControlProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static const wchar_t* ClassName();
    void Paint();
    void Redraw();

    ShapeKind kind_ = ShapeKind::RoundedRectangle;
    COLORREF border_ = RGB(0, 0, 0);
    COLORREF back_ = RGB(255, 255, 255);
    bool filled_ = false;
};

}  // namespace varnicle::ui
