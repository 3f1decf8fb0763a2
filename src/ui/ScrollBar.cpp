/*
 * Keeps range and value in fields and mirrors them to the native bar once it exists. Scroll codes
 * and the setters all go through Place, which clamps the value and tells whether it moved; that
 * answer decides whether Change or Scroll fires.
 */
#include "ui/ScrollBar.h"

#include <algorithm>

namespace varnicle::ui {

void ScrollBar::Create(Container& parent, const TwipsRect& rect, Orientation orientation) {
    CreateChild(parent, L"SCROLLBAR", orientation == Orientation::Horizontal ? SBS_HORZ : SBS_VERT, 0, rect, {});
    ApplyRange();
}

// Settings made before Create stay in the fields and reach the bar when Create calls this. The
// native range needs its lower end first, so a Min above Max is swapped here while the fields keep
// their order.
void ScrollBar::ApplyRange() {
    if (!Handle()) return;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = std::min(min_, max_);
    info.nMax = std::max(min_, max_);
    info.nPos = value_;
    SetScrollInfo(Handle(), SB_CTL, &info, TRUE);
}

bool ScrollBar::Place(int value) {
    value = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
    if (value == value_) return false;
    value_ = value;
    if (Handle()) SetScrollPos(Handle(), SB_CTL, value_, TRUE);
    return true;
}

void ScrollBar::SetMin(int value) {
    min_ = value;
    // The value is clamped and the native range updated before Change fires, so a handler sees
    // both settled. With the default value 0, SetMin(10) moves it to 10 and fires Change.
    const bool moved = Place(value_);
    ApplyRange();
    if (moved && Change) Change();
}

void ScrollBar::SetMax(int value) {
    max_ = value;
    const bool moved = Place(value_);
    ApplyRange();
    if (moved && Change) Change();
}

void ScrollBar::SetValue(int value) {
    if (Place(value) && Change) Change();
}

void ScrollBar::OnScroll(int code) {
    switch (code) {
    case SB_LINELEFT:
        SetValue(value_ - small_);
        break;
    case SB_LINERIGHT:
        SetValue(value_ + small_);
        break;
    case SB_PAGELEFT:
        SetValue(value_ - large_);
        break;
    case SB_PAGERIGHT:
        // A step past the end is clamped: at value 95 with a maximum of 100, a page of 10 gives
        // 100, and a further page fires nothing.
        SetValue(value_ + large_);
        break;
    case SB_LEFT:
        SetValue(std::min(min_, max_));
        break;
    case SB_RIGHT:
        SetValue(std::max(min_, max_));
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        // The track position is asked for because the scroll message itself carries only 16 bits
        // of it.
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(Handle(), SB_CTL, &info);
        if (code == SB_THUMBTRACK) {
            if (Place(info.nTrackPos) && Scroll) Scroll();
        } else {
            // The drag ends: Change once, even when the last track step already moved the value.
            Place(info.nTrackPos);
            if (Change) Change();
        }
        break;
    }
    default:
        break;
    }
}

}  // namespace varnicle::ui
