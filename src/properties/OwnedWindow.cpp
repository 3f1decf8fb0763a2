/*
 * Ties a newly created window to its opener and fits its text box on resizing; callers then place
 * their lower controls from the text's new bottom edge.
 */
#include "properties/OwnedWindow.h"

#include <windows.h>

namespace varnicle {

void BecomeOwnedBy(ui::Form& window, const ui::Form& owner) {
    SetWindowLongPtrW(window.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner.Handle()));
    if (!IsWindowVisible(owner.Handle()))
        SetWindowLongPtrW(window.Handle(), GWL_EXSTYLE,
                          GetWindowLongPtrW(window.Handle(), GWL_EXSTYLE) | WS_EX_APPWINDOW);
    const auto icon = reinterpret_cast<HICON>(SendMessageW(owner.Handle(), WM_GETICON, ICON_BIG, 0));
    if (icon) window.SetIcon(icon);
    // Nothing here undoes this: the opened window's unload handler has to enable the owner again.
    EnableWindow(owner.Handle(), FALSE);
}

bool FitTextToWindow(ui::Form& window, ui::TextBox& text, int roomBelow) {
    if (window.Minimized()) return false;
    if (window.Width() < kOwnedWindowMinWidth) window.SetWidth(kOwnedWindowMinWidth);
    if (window.Height() < kOwnedWindowMinHeight) window.SetHeight(kOwnedWindowMinHeight);
    // At the least size, 5730 by 3375, with 1365 below, the text gets 5340 by 1010.
    text.Move(text.Left(), text.Top(), window.Width() - 390, window.Height() - (roomBelow + 1000));
    return true;
}

}  // namespace varnicle
