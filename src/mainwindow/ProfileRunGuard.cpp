#include "mainwindow/ProfileRunGuard.h"

namespace varnicle {

ProfileRunGuard::ProfileRunGuard(Form1& form) : form_(form), unload_(std::move(form.Unload)) {
    form_.Unload = [this](bool& cancel) {
        form_.CancelPressed = true;
        closeRequested_ = true;
        cancel = true;
    };
}

ProfileRunGuard::~ProfileRunGuard() {
    form_.Unload = std::move(unload_);
    // Posted, so the window closes from the message loop, after every
    // handler on the way out of the run has returned.
    if (closeRequested_ && form_.Handle()) PostMessageW(form_.Handle(), WM_CLOSE, 0, 0);
}

}  // namespace varnicle
