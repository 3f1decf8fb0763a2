#pragma once
// A push button. With a back colour set it paints itself as a solid bar of
// that colour (a drag line, for instance).
#include <functional>
#include <optional>
#include <string>

#include "ui/Container.h"
#include "ui/MouseEvents.h"

namespace varnicle::ui {

class Button : public Control, public MouseEvents {
public:
    void Create(Container& parent, const TwipsRect& rect, const std::wstring& caption = {});

    std::optional<COLORREF> BackColor() const noexcept { return back_; }
    void SetBackColor(COLORREF color);

    std::function<void()> Click;

protected:
    LRESULT ControlProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCommand(int code) override;

private:
    LRESULT OwnProc(UINT message, WPARAM wParam, LPARAM lParam);
    void PaintSolid();

    std::optional<COLORREF> back_;
    UniqueBrush brush_;
};

}  // namespace varnicle::ui
