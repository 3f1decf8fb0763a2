#pragma once
// How the window's thread waits while the rows of a reload are read on
// other threads: its windows keep painting and nothing else of its queue is
// served (no handler of the program runs, see ui::PaintsOnly), and from
// about a second on a control shows how many rows have been read, a few
// times a second. The control gets its own text back at the end. A wait told
// how to see that the reading should stop (the window is being closed) looks
// several times a second and ends the reading then.
#include "service/FillWait.h"
#include "ui/Control.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace varnicle {

class ReloadWait final : public FillWait {
public:
    explicit ReloadWait(ui::Control& display, std::function<bool()> stopAsked = {}) noexcept
        : display_(display), stopAsked_(std::move(stopAsked)) {}
    ~ReloadWait();
    ReloadWait(const ReloadWait&) = delete;
    ReloadWait& operator=(const ReloadWait&) = delete;

    bool Until(HANDLE done, const std::atomic<std::size_t>& rowsRead) override;

    // The text that says how many rows have been read.
    static std::wstring RowsReadText(std::size_t rows);

    // A short read shows nothing; the count is then not rewritten more often
    // than the eye can follow.
    static constexpr std::chrono::milliseconds kFirstCount{1000};
    static constexpr std::chrono::milliseconds kCountInterval{250};
    // How often a wait that can be stopped looks whether it should be.
    static constexpr std::chrono::milliseconds kStopLook{40};

private:
    ui::Control& display_;
    std::function<bool()> stopAsked_;
    std::optional<std::wstring> before_;  // the display's text, once it shows a count
};

}  // namespace varnicle
