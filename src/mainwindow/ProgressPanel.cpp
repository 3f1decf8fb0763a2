// The progress panel Frame4 shared by saving and applying a profile.
#include "mainwindow/Form1.h"

#include <algorithm>
#include <chrono>

namespace varnicle {
namespace {

// About what the eye takes for smooth progress.
constexpr std::chrono::milliseconds kPanelShowInterval{30};

}  // namespace

void Form1::ShowProgressPanel() {
    Frame4.Move((Width() - Frame4.Width()) / 2, (Height() - Frame4.Height()) / 2, Frame4.Width(), Frame4.Height());
    Shape1[1].SetBackColor(RGB(0, 255, 0));
    Frame4.SetVisible(true);
    Frame4.ZOrder(true);
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    Shape1[1].SetWidth(0);
}

void Form1::StepProgressBar(int row, int step) {
    const int full = Shape1[0].Width();
    int width = Shape1[1].Width();
    if (row > 0) width += step;
    Shape1[1].SetWidth(std::min(width, full));
}

void Form1::HideProgressPanel() {
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    Frame4.SetVisible(false);
}

Form1::ProgressScope::ProgressScope(Form1& form, TableDuringRun table)
    : form_(form), table_(table), shown_({&form.Label5[0], &form.Label5[1], &form.Shape1[1]}, kPanelShowInterval) {
    if (table_ == kDisableTable) form_.table_.Frame1.SetEnabled(false);
    form_.Frame2.SetEnabled(false);
    form_.ShowProgressPanel();
}

Form1::ProgressScope::~ProgressScope() {
    if (keep_) return;
    form_.HideProgressPanel();
    if (table_ == kDisableTable) {
        form_.table_.Frame1.SetEnabled(true);
    } else {
        form_.table_.Frame1.SetVisible(true);
        // A hidden table followed nothing. Should the requests fail to be
        // made (memory), the rows stay as they were read.
        try {
            form_.FollowRowsInView();
        } catch (...) {
        }
    }
    form_.Frame2.SetEnabled(true);
}

}  // namespace varnicle
