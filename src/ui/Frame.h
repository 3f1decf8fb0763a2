#pragma once
// A container inside a form or frame. With a caption it draws a group-box
// border and the caption; without one it is a plain area.
//
// Another module may replace the frame's window procedure (SetWindowLongPtrW)
// and forward what it does not handle with CallWindowProcW: the frame's own
// procedure finds its wrapper from the window, so it keeps working then.
#include <functional>
#include <string>

#include "ui/Container.h"

namespace varnicle::ui {

class Frame : public Container {
public:
    void Create(Container& parent, const TwipsRect& rect, const std::wstring& caption = {});

    // Paints an owner-drawn list item of a child list; true when painted.
    // Unset (or false), the list paints the item itself.
    std::function<bool(const DRAWITEMSTRUCT&)> DrawItem;

protected:
    LRESULT ControlProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static const wchar_t* ClassName();
    void Paint();
};

}  // namespace varnicle::ui
