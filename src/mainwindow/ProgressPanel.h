#pragma once
// The progress panel Frame4 of the main window that profile runs show: a
// step line, the service at hand, a bar in its frame and the Cancel button.
// The controls are the window's own (it creates and lays them out); this
// is what a run does with them.
#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/Frame.h"
#include "ui/Label.h"
#include "ui/Shape.h"
#include "ui/ThrottledUpdate.h"

#include <array>
#include <string>

namespace varnicle {

class ProgressPanel {
public:
    struct Controls {
        ui::Form& window;
        ui::Frame& frame;                  // Frame4
        std::array<ui::Label, 2>& labels;  // step line, service name
        std::array<ui::Shape, 2>& bar;     // the bar's frame, the bar
    };
    explicit ProgressPanel(const Controls& controls) noexcept : c_(controls) {}

    // Centred over the window, the bar green and empty, the wait cursor.
    void Show();
    void Hide();
    // Paints the panel now, what it says included, without serving the
    // queue: before work that holds the thread.
    void PaintNow();
    // The bar's full width and its first step.
    int FullWidth() const { return c_.bar[0].Width(); }
    void StartBar(int step) { c_.bar[1].SetWidth(step); }
    // Widens the bar by `step` for every row after the first, never past full.
    void Step(int row, int step);
    void SetStepLine(const std::wstring& text) { c_.labels[0].SetText(text); }
    void SetName(const std::wstring& text) { c_.labels[1].SetText(text); }
    // The bar turns red once a change has failed.
    void MarkFailure() { c_.bar[1].SetBackColor(RGB(255, 0, 0)); }

    // While it lives, the panel's labels and bar reach the screen at most once
    // per ~30 ms: a run sets them for every row, and showing each row cost
    // many times the row's work.
    class Throttle {
    public:
        explicit Throttle(ProgressPanel& panel);
        // Lets the panel show what it now says, unless shown less than ~30 ms
        // ago (`now`: always); true when it did.
        bool Show(bool now = false) { return update_.Tick(now); }
        // The panel shows every change again (before a box over it).
        void Release() { update_.Release(); }

    private:
        ui::ThrottledUpdate update_;
    };

private:
    Controls c_;
};

}  // namespace varnicle
