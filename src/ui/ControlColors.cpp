/*
 * Keeps a solid brush in step with an overridden back colour; reset frees the previous brush.
 */
#include "ui/ControlColors.h"

namespace varnicle::ui {

void ControlColors::SetBack(COLORREF color) {
    back_ = color;
    brush_.reset(CreateSolidBrush(color));
}

HBRUSH ControlColors::Apply(HDC dc) const noexcept {
    SetTextColor(dc, Fore());
    SetBkColor(dc, Back());
    return BackBrush();
}

}  // namespace varnicle::ui
