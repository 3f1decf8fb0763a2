#pragma once
// A shown form with one frame on the X display, and helpers to drive it.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "support/Pump.h"
#include "ui/Form.h"
#include "ui/Frame.h"

namespace varnicle::ui::test {

using varnicle::test::Pump;
using varnicle::test::PumpUntil;

class UiTest : public testing::Test {
protected:
    void SetUp() override {
        form.Create(L"toolkit test", 10000, 7000);
        frame.Create(form, TwipsRect{120, 120, 9000, 6000});
        form.Show();
    }

    int dpi() const { return form.Dpi(); }
    int px(int twips) const { return TwipsToPixels(twips, dpi()); }

    // A window's rectangle in its parent's client coordinates (pixels).
    static RECT RectInParent(HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    // The colour painted at a client point of a window.
    static COLORREF PixelAt(HWND window, int x, int y) {
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Form::DoEvents();
        HDC dc = GetDC(window);
        const COLORREF color = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        return color;
    }

    Form form;
    Frame frame;
};

}  // namespace varnicle::ui::test
