#pragma once
// A text label (a static control): alignment, optional single-line border,
// colours, a choice of mouse pointer and mouse events.
#include <functional>
#include <string>

#include "ui/Container.h"
#include "ui/ControlColors.h"
#include "ui/MouseEvents.h"

namespace varnicle::ui {

enum class MousePointer { Default, Arrow, SizeWE };

class Label : public Control, public MouseEvents, public ColorProperties<Label> {
public:
    Label() noexcept : ColorProperties(COLOR_BTNFACE, COLOR_BTNTEXT) {}
    void Create(Container& parent, const TwipsRect& rect, const std::wstring& caption = {});

    Alignment TextAlignment() const noexcept { return alignment_; }
    void SetAlignment(Alignment alignment);
    bool Border() const;
    void SetBorder(bool border);
    // Whether "&X" in the caption shows X as an access key (Alt+X then
    // focuses the control after the label); off by default, so that a label
    // shows a service's name as it is.
    bool UseMnemonic() const;
    void SetUseMnemonic(bool use);
    MousePointer Pointer() const noexcept { return pointer_; }
    void SetMousePointer(MousePointer pointer) noexcept { pointer_ = pointer; }


    std::function<void()> Click;
    std::function<void()> DblClick;

protected:
    LRESULT ControlProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCommand(int code) override;
    HBRUSH OnCtlColor(HDC dc) override;

private:
    Alignment alignment_ = Alignment::Left;
    MousePointer pointer_ = MousePointer::Default;
};

}  // namespace varnicle::ui
