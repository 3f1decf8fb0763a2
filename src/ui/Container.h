#pragma once
// A control that holds others (form, frame): it hands the notifications of
// its children to their wrappers.
#include "ui/Control.h"

namespace varnicle::ui {

class Container : public Control {
protected:
    friend class Control;

    // Passes WM_COMMAND, WM_NOTIFY, WM_H/VSCROLL, WM_CTLCOLOR*, WM_MEASUREITEM
    // and WM_DRAWITEM of a child to the child's wrapper; true when handled.
    bool RouteToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    int NextChildId() noexcept { return nextId_++; }
    // Converts every toolkit control inside, at any depth, to another DPI.
    void RescaleDescendants(int dpi);

private:
    int nextId_ = 100;
};

}  // namespace varnicle::ui
