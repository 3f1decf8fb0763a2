#pragma once
// Back and fore colour of a control that has them: a system colour until the
// program sets its own, with the brush the back colour needs.
#include <windows.h>

#include <optional>

#include "platform/Handles.h"

namespace varnicle::ui {

class ControlColors {
public:
    ControlColors(int defaultBack, int defaultFore) noexcept : defaultBack_(defaultBack), defaultFore_(defaultFore) {}

    COLORREF Back() const noexcept { return back_ ? *back_ : GetSysColor(defaultBack_); }
    COLORREF Fore() const noexcept { return fore_ ? *fore_ : GetSysColor(defaultFore_); }
    void SetBack(COLORREF color);
    void SetFore(COLORREF color) noexcept { fore_ = color; }

    HBRUSH BackBrush() const noexcept { return back_ ? brush_.get() : GetSysColorBrush(defaultBack_); }
    // Sets the DC's text and background colours; returns the back brush.
    HBRUSH Apply(HDC dc) const noexcept;

private:
    int defaultBack_;
    int defaultFore_;
    std::optional<COLORREF> back_;
    std::optional<COLORREF> fore_;
    UniqueBrush brush_;
};

// The BackColor/ForeColor properties of a control kind that has them; a
// change repaints the control. Derived is the control class (for Handle()).
template <class Derived>
class ColorProperties {
public:
    COLORREF BackColor() const noexcept { return colors_.Back(); }
    void SetBackColor(COLORREF color) {
        colors_.SetBack(color);
        Repaint();
    }
    COLORREF ForeColor() const noexcept { return colors_.Fore(); }
    void SetForeColor(COLORREF color) {
        colors_.SetFore(color);
        Repaint();
    }

protected:
    ColorProperties(int defaultBack, int defaultFore) noexcept : colors_(defaultBack, defaultFore) {}
    ControlColors colors_;

private:
    void Repaint() {
        if (HWND window = static_cast<Derived*>(this)->Handle()) InvalidateRect(window, nullptr, TRUE);
    }
};

}  // namespace varnicle::ui
