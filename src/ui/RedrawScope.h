#pragma once
// Suspends the redrawing of a set of controls for the life of the scope and
// repaints each of them once at its end, on every path. A shown list box
// otherwise repaints itself and its scroll bar after every added row, which
// is most of the cost of filling a large table. Scopes may nest: only the
// outermost one over a window restores and repaints it.
#include <windows.h>

#include <initializer_list>
#include <vector>

namespace varnicle::ui {

class Control;

class RedrawScope {
public:
    explicit RedrawScope(std::initializer_list<const Control*> controls);
    template <typename Range>
    explicit RedrawScope(const Range& controls) {
        for (const auto& control : controls) Suspend(control);
    }
    RedrawScope(const RedrawScope&) = delete;
    RedrawScope& operator=(const RedrawScope&) = delete;
    ~RedrawScope();

    // Whether a window's redrawing is held off by some scope.
    static bool IsSuspended(HWND window) noexcept;

private:
    void Suspend(const Control& control);
    void Suspend(const Control* control) {
        if (control != nullptr) Suspend(*control);
    }

    std::vector<HWND> windows_;
};

}  // namespace varnicle::ui
