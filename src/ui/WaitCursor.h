#pragma once
// Shows the system's wait cursor for the life of the scope and gives the
// previous cursor back at its end, on every path. For work that holds the
// message loop for a noticeable time: the pointer would otherwise keep
// promising a window that answers. Scopes may nest.
#include <windows.h>

namespace varnicle::ui {

class WaitCursor {
public:
    WaitCursor() noexcept : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    ~WaitCursor() { SetCursor(previous_); }

private:
    HCURSOR previous_;
};

}  // namespace varnicle::ui
