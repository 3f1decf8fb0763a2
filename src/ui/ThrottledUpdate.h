#pragma once
// Lets a few controls that change many times a second pass their changes
// (text, size) to their windows at most once per interval. Readers of the
// controls, and hooks on their windows, still see every change as it is
// made; only the windows, and so the painting, are spared. Under Wine each
// change is a round trip to the server, and a static control paints itself
// inside every WM_SETTEXT: far more than the work a progress display
// reports on.
#include <chrono>
#include <initializer_list>
#include <optional>
#include <vector>

namespace varnicle::ui {

class Control;

class ThrottledUpdate {
public:
    ThrottledUpdate(std::initializer_list<Control*> controls, std::chrono::milliseconds interval);
    ThrottledUpdate(const ThrottledUpdate&) = delete;
    ThrottledUpdate& operator=(const ThrottledUpdate&) = delete;
    ~ThrottledUpdate() { Release(); }

    // Passes the changes made so far on to the windows if the interval has
    // passed since the last time, or when `now`, and holds the next ones;
    // the first call always passes them on. True when it did.
    bool Tick(bool now = false);
    // Passes the changes on and lets the controls change their windows
    // directly again, until the next Tick.
    void Release();

private:
    using Clock = std::chrono::steady_clock;

    std::vector<Control*> controls_;
    Clock::duration interval_;
    std::optional<Clock::time_point> passed_;
};

}  // namespace varnicle::ui
