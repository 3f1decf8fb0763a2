/*
 * Shows, advances and hides the progress panel. The bar's own width is the progress kept here, so
 * Show or StartBar sets it before Step adds to it.
 */
#include "mainwindow/ProgressPanel.h"

#include <algorithm>
#include <chrono>

namespace varnicle {
namespace {

// About what the eye takes for smooth progress.
constexpr std::chrono::milliseconds kPanelShowInterval{30};

}  // namespace

void ProgressPanel::Show() {
    ui::Frame& frame = c_.frame;
    frame.Move((c_.window.Width() - frame.Width()) / 2, (c_.window.Height() - frame.Height()) / 2, frame.Width(),
               frame.Height());
    // A failure in an earlier run may have left the bar red.
    c_.bar[1].SetBackColor(RGB(0, 255, 0));
    frame.SetVisible(true);
    frame.ZOrder(true);
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    c_.bar[1].SetWidth(0);
}

void ProgressPanel::PaintNow() {
    // Given a null window, RedrawWindow would act on the desktop instead.
    if (HWND frame = c_.frame.Handle()) RedrawWindow(frame, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void ProgressPanel::Hide() {
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    c_.frame.SetVisible(false);
}

void ProgressPanel::Step(int row, int step) {
    int width = c_.bar[1].Width();
    if (row > 0) width += step;
    // With a full width of 300, a bar at 295 and a step of 10 stops at 300.
    c_.bar[1].SetWidth(std::min(width, FullWidth()));
}

ProgressPanel::Throttle::Throttle(ProgressPanel& panel)
    : update_({&panel.c_.labels[0], &panel.c_.labels[1], &panel.c_.bar[1]}, kPanelShowInterval) {}

}  // namespace varnicle
