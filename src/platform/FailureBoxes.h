#pragma once
// The program's reporter of caught failures: each is shown in a box of the
// program's Prompter, from the message loop of the thread that made this
// object, never from where it was caught (an asynchronous procedure call, a
// paint or a tick, where a modal loop would run other handlers in the
// middle of theirs); the request to show goes to a message-only window of
// its own. Only the program makes one: the layers below the windows report
// through FailureReport.h. One box at a time; a failure equal to one
// waiting or shown, or shown a short while ago, is not shown again, so that
// a handler failing at every message cannot bury the window in boxes.
#include "platform/FailureReport.h"
#include "platform/Handles.h"
#include "platform/Prompter.h"

#include <windows.h>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace varnicle {

class FailureBoxes final : public FailureReporter {
public:
    // Where a failure is said: always in a box, or on standard error where
    // the program has one (the command-line mode) and in a box only where
    // it has none.
    enum class Outlet { Boxes, StandardErrorFirst };

    // A failure is not said again while an equal one waits or shows, nor
    // for `quiet` after it was.
    explicit FailureBoxes(Prompter& prompter, Outlet outlet = Outlet::Boxes,
                          std::chrono::milliseconds quiet = std::chrono::seconds(30));
    ~FailureBoxes() override = default;
    FailureBoxes(const FailureBoxes&) = delete;
    FailureBoxes& operator=(const FailureBoxes&) = delete;

    // Any thread: queues the box and asks the loop to show it.
    void Report(const CaughtFailure& failure) noexcept override;
    // On the loop's thread: shows the boxes waiting, one after another
    // (what the posted request does; call it once the loop has ended).
    void ShowWaiting() noexcept;
    // Boxes waiting to be shown.
    std::size_t Waiting() const;

    // The box of a failure.
    static Prompt BoxOf(const CaughtFailure& failure);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Said recently enough, or waiting, or shown now; under the lock.
    bool AlreadySaid(const std::wstring& text, ULONGLONG now) const;

    Prompter& prompter_;
    const Outlet outlet_;
    const ULONGLONG quietMs_;
    mutable std::mutex mutex_;
    std::deque<CaughtFailure> waiting_;
    std::map<std::wstring, ULONGLONG> saidAt_;  // a failure's text, when it was last said
    std::optional<std::wstring> showing_;       // the text of the box up now
    bool inBox_ = false;                        // the loop's thread is in ShowWaiting (that thread's only)
    UniqueWindow window_;                       // message-only, receives the requests to show
};

}  // namespace varnicle
