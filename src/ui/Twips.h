#pragma once
// Twips (1/1440 inch) are the unit of every position the toolkit offers;
// pixels exist only at the boundary to Win32.
#include <windows.h>

namespace varnicle::ui {

inline constexpr int kTwipsPerInch = 1440;

struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

inline int TwipsToPixels(int twips, int dpi) noexcept { return MulDiv(twips, dpi, kTwipsPerInch); }
inline int PixelsToTwips(int pixels, int dpi) noexcept { return MulDiv(pixels, kTwipsPerInch, dpi); }
inline float PixelsToTwipsF(int pixels, int dpi) noexcept {
    return static_cast<float>(pixels) * static_cast<float>(kTwipsPerInch) / static_cast<float>(dpi);
}

// Logical pixels per inch of the screen.
int ScreenDpi() noexcept;
// Pixels per inch of the monitor a window is on (its own DPI); the screen's
// where the system knows no DPI per window.
int WindowDpi(HWND window) noexcept;
// A system metric (SM_CXVSCROLL, ...) at `dpi`, as a window of that DPI has
// it; the system's own where it knows no DPI per window.
int SystemMetricForDpi(int index, int dpi) noexcept;

}  // namespace varnicle::ui
