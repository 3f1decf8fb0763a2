#pragma once
// For the length of a save or apply run: closing the main window acts as
// Cancel, and the window closes once the run has ended.
#include "mainwindow/Form1.h"

#include <functional>

namespace varnicle {

class ProfileRunGuard {
public:
    explicit ProfileRunGuard(Form1& form);
    ~ProfileRunGuard();
    ProfileRunGuard(const ProfileRunGuard&) = delete;
    ProfileRunGuard& operator=(const ProfileRunGuard&) = delete;

    bool CloseRequested() const noexcept { return closeRequested_; }

private:
    Form1& form_;
    std::function<void(bool&)> unload_;
    bool closeRequested_ = false;
};

}  // namespace varnicle
