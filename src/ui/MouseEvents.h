#pragma once
// Mouse and key events in the form program's terms: buttons 1 left, 2 right,
// 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt; positions in twips relative to the
// control.
#include <windows.h>

#include <functional>

namespace varnicle::ui {

enum class MousePhase { None, Down, Up, Move };

struct MouseEvents {
    std::function<void(int button, int shift, float x, float y)> MouseDown;
    std::function<void(int button, int shift, float x, float y)> MouseUp;
    std::function<void(int button, int shift, float x, float y)> MouseMove;

    // Which event a window message is (a double click is none of them).
    static MousePhase PhaseOf(UINT message) noexcept;
    // Fires the event for a mouse message.
    void Fire(UINT message, WPARAM wParam, LPARAM lParam, int dpi) const;
};

// Shift, Ctrl and Alt as they are held now.
int ShiftState() noexcept;

}  // namespace varnicle::ui
