/*
 * Counts the scopes holding each window and sends WM_SETREDRAW only when that count leaves zero or
 * returns to it. Suspend raises the count and notes the handle; the destructor walks the noted
 * handles and undoes each step.
 */
#include "ui/RedrawScope.h"

#include "ui/Control.h"

#include <cstdint>

namespace varnicle::ui {
namespace {

// How many scopes hold a window, kept on the window itself so that scopes
// made by different callers over the same control agree.
constexpr wchar_t kDepthProperty[] = L"VarnicleRedrawDepth";

// A window without the property gives null, which reads as depth 0.
std::uintptr_t Depth(HWND window) noexcept {
    return reinterpret_cast<std::uintptr_t>(GetPropW(window, kDepthProperty));
}

}  // namespace

RedrawScope::RedrawScope(std::initializer_list<const Control*> controls) {
    for (const Control* control : controls) Suspend(control);
}

void RedrawScope::Suspend(const Control& control) {
    HWND window = control.Handle();
    if (window == nullptr) return;
    const std::uintptr_t depth = Depth(window);
    if (depth == 0) SendMessageW(window, WM_SETREDRAW, FALSE, 0);
    SetPropW(window, kDepthProperty, reinterpret_cast<HANDLE>(depth + 1));
    windows_.push_back(window);
}

RedrawScope::~RedrawScope() {
    for (HWND window : windows_) {
        // A window may be destroyed while the scope lives; its handle is then skipped.
        if (!IsWindow(window)) continue;
        const std::uintptr_t depth = Depth(window);
        // With two scopes the depth goes 2, 1, then the property is removed and drawing resumes.
        if (depth > 1) {
            SetPropW(window, kDepthProperty, reinterpret_cast<HANDLE>(depth - 1));
            continue;
        }
        RemovePropW(window, kDepthProperty);
        SendMessageW(window, WM_SETREDRAW, TRUE, 0);
        // Turning redraw back on paints nothing by itself, so frame, background and children are
        // invalidated here.
        RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
}

bool RedrawScope::IsSuspended(HWND window) noexcept { return window != nullptr && Depth(window) > 0; }

}  // namespace varnicle::ui
