/*
 * Translates window mouse messages into the MouseDown, MouseUp and MouseMove handlers. PhaseOf
 * sorts a message into a phase, and Fire uses that to pick the handler and to choose between the
 * one button that changed and the set of buttons held. Handlers that are not set are skipped.
 */
#include "ui/MouseEvents.h"

#include <windowsx.h>

#include "ui/Twips.h"

namespace varnicle::ui {
namespace {

int ButtonOf(UINT message) noexcept {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        return 1;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return 2;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return 4;
    default:
        return 0;
    }
}

// Each button is its own bit, so held buttons add up: left and middle together give 5.
int ButtonsHeld(WPARAM flags) noexcept {
    return ((flags & MK_LBUTTON) ? 1 : 0) | ((flags & MK_RBUTTON) ? 2 : 0) | ((flags & MK_MBUTTON) ? 4 : 0);
}

// Shift and Ctrl come with the message; Alt only from the keyboard state.
int ShiftOf(WPARAM flags) noexcept {
    return ((flags & MK_SHIFT) ? 1 : 0) | ((flags & MK_CONTROL) ? 2 : 0) | (GetKeyState(VK_MENU) < 0 ? 4 : 0);
}

}  // namespace

MousePhase MouseEvents::PhaseOf(UINT message) noexcept {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        return MousePhase::Down;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        return MousePhase::Up;
    case WM_MOUSEMOVE:
        return MousePhase::Move;
    default:
        return MousePhase::None;
    }
}

void MouseEvents::Fire(UINT message, WPARAM wParam, LPARAM lParam, int dpi) const {
    // The coordinates are read as signed numbers because a control holding the capture also gets
    // positions to its left or above it, such as -3.
    const float x = PixelsToTwipsF(GET_X_LPARAM(lParam), dpi);
    const float y = PixelsToTwipsF(GET_Y_LPARAM(lParam), dpi);
    const int shift = ShiftOf(wParam);
    switch (PhaseOf(message)) {
    case MousePhase::Down:
        if (MouseDown) MouseDown(ButtonOf(message), shift, x, y);
        break;
    case MousePhase::Up:
        // The button comes from the message itself: on a release, wParam no longer lists the
        // button that was let go.
        if (MouseUp) MouseUp(ButtonOf(message), shift, x, y);
        break;
    case MousePhase::Move:
        if (MouseMove) MouseMove(ButtonsHeld(wParam), shift, x, y);
        break;
    case MousePhase::None:
        break;
    }
}

// Key messages carry no modifier flags, so all three keys are read from the keyboard state, where
// a negative value means held down. Ctrl with Alt gives 6.
int ShiftState() noexcept {
    return (GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (GetKeyState(VK_CONTROL) < 0 ? 2 : 0) |
           (GetKeyState(VK_MENU) < 0 ? 4 : 0);
}

}  // namespace varnicle::ui
