#pragma once
// The tooltip control of one form: one tool per control window.
#include <windows.h>

#include <string>

#include "platform/Handles.h"

namespace varnicle::ui {

class ToolTip {
public:
    void Create(HWND owner);
    HWND Handle() const noexcept { return window_.get(); }
    void Destroy() noexcept { window_.reset(); }

    // Empty text removes the control's tool.
    void SetText(HWND tool, const std::wstring& text);
    std::wstring Text(HWND tool) const;

private:
    HWND owner_ = nullptr;
    UniqueWindow window_;
};

}  // namespace varnicle::ui
