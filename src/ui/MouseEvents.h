#pragma once
// Mouse and key events in the form program's terms: buttons 1 left, 2 right,
// 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt; positions in twips relative to the
// control.
#include <windows.h>

#include <functional>
#include <optional>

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

    // Runs the control's own handling of a mouse message with its event
    // around it: a press fires before (the handler sees the state before the
    // click), a release or move after. Nothing for any other message.
    template <class OwnHandling>
    std::optional<LRESULT> Around(UINT message, WPARAM wParam, LPARAM lParam, int dpi, OwnHandling own) const {
        switch (PhaseOf(message)) {
        case MousePhase::Down:
            Fire(message, wParam, lParam, dpi);
            return own();
        case MousePhase::Up:
        case MousePhase::Move: {
            const LRESULT result = own();
            Fire(message, wParam, lParam, dpi);
            return result;
        }
        case MousePhase::None:
            break;
        }
        return std::nullopt;
    }
};

// Shift, Ctrl and Alt as they are held now.
int ShiftState() noexcept;

}  // namespace varnicle::ui
