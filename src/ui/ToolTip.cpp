#include "ui/ToolTip.h"

#include <commctrl.h>

#include <array>

#include "ui/Twips.h"

namespace varnicle::ui {
namespace {

// Pixels at 96 DPI.
constexpr int kMaxTipWidth96 = 800;

TOOLINFOW ToolFor(HWND owner, HWND tool) {
    TOOLINFOW info{};
    // The version 2 size works with comctl32 5 and 6 alike.
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.uFlags = TTF_SUBCLASS | TTF_IDISHWND;
    info.hwnd = owner;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    return info;
}

}  // namespace

void ToolTip::Create(HWND owner) {
    owner_ = owner;
    window_.reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                  WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                                  GetModuleHandleW(nullptr), nullptr));
    // A width limit lets texts with line breaks show as several lines. It
    // grows with the scale, as the text does: a line that fits at 96 DPI
    // (a path, a line of a description) still fits at 144.
    if (window_) SendMessageW(window_.get(), TTM_SETMAXTIPWIDTH, 0, MulDiv(kMaxTipWidth96, WindowDpi(owner), 96));
}

void ToolTip::SetText(HWND tool, const std::wstring& text) {
    if (!window_ || !tool) return;
    TOOLINFOW info = ToolFor(owner_, tool);
    const bool known = SendMessageW(window_.get(), TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info)) != 0;
    info = ToolFor(owner_, tool);
    if (text.empty()) {
        if (known) SendMessageW(window_.get(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
        return;
    }
    // The tooltip copies the text, so a temporary buffer is enough.
    std::wstring copy = text;
    info.lpszText = copy.data();
    SendMessageW(window_.get(), known ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0,
                 reinterpret_cast<LPARAM>(&info));
}

std::wstring ToolTip::Text(HWND tool) const {
    if (!window_ || !tool) return {};
    std::array<wchar_t, 1024> buffer{};
    TOOLINFOW info = ToolFor(owner_, tool);
    info.lpszText = buffer.data();
    SendMessageW(window_.get(), TTM_GETTEXTW, buffer.size(), reinterpret_cast<LPARAM>(&info));
    return buffer.data();
}

}  // namespace varnicle::ui
