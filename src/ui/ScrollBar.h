#pragma once
// A horizontal or vertical scroll bar control with 16-bit style values.
#include <functional>

#include "ui/Container.h"

namespace varnicle::ui {

enum class Orientation { Horizontal, Vertical };

class ScrollBar : public Control {
public:
    void Create(Container& parent, const TwipsRect& rect, Orientation orientation);

    int Min() const noexcept { return min_; }
    void SetMin(int value);
    int Max() const noexcept { return max_; }
    void SetMax(int value);
    int Value() const noexcept { return value_; }
    // Clamped to [Min, Max]; fires Change when the value moves.
    void SetValue(int value);
    int SmallChange() const noexcept { return small_; }
    void SetSmallChange(int value) noexcept { small_ = value; }
    int LargeChange() const noexcept { return large_; }
    void SetLargeChange(int value) noexcept { large_ = value; }

    // After the value changed: by the user, by SetValue, or by Min/Max clamping it.
    std::function<void()> Change;
    // While the user drags the thumb.
    std::function<void()> Scroll;

protected:
    void OnScroll(int code) override;

private:
    void ApplyRange();
    // Moves the value (clamped) and the thumb; true when it changed.
    bool Place(int value);

    int min_ = 0;
    int max_ = 32767;
    int value_ = 0;
    int small_ = 1;
    int large_ = 1;
};

}  // namespace varnicle::ui
