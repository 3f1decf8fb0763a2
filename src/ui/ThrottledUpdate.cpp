/*
 * Flushes held control changes by lifting each hold and setting it again, paced by the time of the
 * last pass.
 */
#include "ui/ThrottledUpdate.h"

#include "ui/Control.h"

namespace varnicle::ui {

ThrottledUpdate::ThrottledUpdate(std::initializer_list<Control*> controls, std::chrono::milliseconds interval)
    : controls_(controls), interval_(interval) {}

bool ThrottledUpdate::Tick(bool now) {
    const Clock::time_point at = Clock::now();
    // With a 100 ms interval, a call 40 ms after the last pass leaves the changes held.
    if (!now && passed_ && at - *passed_ < interval_) return false;
    for (Control* control : controls_) {
        control->Hold(false);
        control->Hold(true);
    }
    // Read before the loop, so the time the windows take counts towards the interval.
    passed_ = at;
    return true;
}

void ThrottledUpdate::Release() {
    for (Control* control : controls_) control->Hold(false);
}

}  // namespace varnicle::ui
