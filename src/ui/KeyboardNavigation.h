#pragma once
// The keyboard's way through a form, as in any Windows dialog: Tab and
// Shift+Tab move the focus from stop to stop in reading order (top to
// bottom, left to right within a line), and Alt with a caption's access key
// presses that button, or focuses what a label or a frame names.
//
// A stop is a visible control with WS_TABSTOP that can take input (it and
// every container around it enabled) and is not hidden under another
// control. Controls given as a group are one stop: Tab leaves the group, and
// entering it focuses the member that had the focus last.
#include <windows.h>

#include <vector>

namespace varnicle::ui {

class Control;

class KeyboardNavigation {
public:
    explicit KeyboardNavigation(const Control& form) noexcept : form_(form) {}

    void AddGroup(std::vector<const Control*> members);
    // A control of the form took the focus (a group remembers its member).
    void FocusTaken(const Control& control);

    // Acts on a key pressed in the form before any control sees it: Tab,
    // Shift+Tab, Alt with an access key. True when it was the form's.
    bool Perform(int keyCode, int shift);

private:
    struct Group {
        std::vector<const Control*> members;
        const Control* last = nullptr;
    };
    struct Stop {
        HWND target;  // takes the focus
        RECT place;   // screen pixels, for the order
        const Group* group;
    };

    std::vector<Stop> OrderedStops() const;
    bool MoveFocus(bool backwards) const;
    bool AccessKey(wchar_t key) const;
    // Focuses the first stop after `place` in reading order whose window lies
    // in `within` (any when null); false when there is none.
    bool FocusFirstAfter(const RECT* place, HWND within) const;
    void Sort(std::vector<Stop>& stops) const;

    const Control& form_;
    std::vector<Group> groups_;
};

}  // namespace varnicle::ui
