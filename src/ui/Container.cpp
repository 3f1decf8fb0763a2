/*
 * Passes the messages a parent window gets about its children on to the children's own wrappers,
 * and carries a DPI change down the window tree. RouteToChild finds the wrapper with FromHandle.
 * When there is none, or the child declines, it returns false and the caller has to deal with the
 * message; the result counts only when it returns true.
 */
#include "ui/Container.h"

#include <vector>

namespace varnicle::ui {

void Container::RescaleDescendants(int dpi) {
    std::vector<HWND> windows;
    // EnumChildWindows descends to grandchildren by itself, so nothing recurses here. The handles
    // are gathered first so that no window is moved during the enumeration.
    EnumChildWindows(
        Handle(),
        [](HWND window, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    // Parents come before their children; positions are relative to the parent.
    for (HWND window : windows) {
        // Windows without a wrapper, such as the edit field inside a combo box, are skipped.
        if (Control* control = FromHandle(window)) control->RescaleTo(dpi);
    }
}

bool Container::RouteToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_COMMAND:
        // Menu and accelerator commands carry a null lParam, for which FromHandle gives null, so
        // they stay with the caller.
        if (Control* child = FromHandle(reinterpret_cast<HWND>(lParam))) {
            child->OnCommand(HIWORD(wParam));
            result = 0;
            return true;
        }
        return false;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        Control* child = header ? FromHandle(header->hwndFrom) : nullptr;
        return child && child->OnNotify(*header, result);
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (Control* child = FromHandle(reinterpret_cast<HWND>(lParam))) {
            child->OnScroll(LOWORD(wParam));
            result = 0;
            return true;
        }
        return false;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSCROLLBAR:
        if (Control* child = FromHandle(reinterpret_cast<HWND>(lParam))) {
            // A null brush means the child sets no colours, and the message goes on to the usual
            // handling.
            if (HBRUSH brush = child->OnCtlColor(reinterpret_cast<HDC>(wParam))) {
                result = reinterpret_cast<LRESULT>(brush);
                return true;
            }
        }
        return false;
    case WM_MEASUREITEM: {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (!item || item->CtlType == ODT_MENU) return false;
        // This message names the control only by its id, not by a window handle. The lookup relies
        // on NextChildId giving each child of this container its own number.
        Control* child = FromHandle(GetDlgItem(Handle(), static_cast<int>(item->CtlID)));
        if (!child) return false;
        child->OnMeasureItem(*item);
        result = TRUE;
        return true;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!item || item->CtlType == ODT_MENU) return false;
        Control* child = FromHandle(item->hwndItem);
        if (child && child->OnDrawItem(*item)) {
            result = TRUE;
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

}  // namespace varnicle::ui
