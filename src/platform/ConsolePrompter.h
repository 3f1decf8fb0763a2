#pragma once
// The console companion's boxes: a run at a console, in a script or in a
// scheduled task has nobody to press a button, so each box becomes lines on
// standard error, answered at once with the box's default button.
#include "platform/Prompter.h"

#include <chrono>
#include <optional>
#include <string>

namespace varnicle {

class ConsolePrompter final : public Prompter {
public:
    // `boxes` shows the box where the program has no standard error (started
    // detached); it must outlive this prompter.
    explicit ConsolePrompter(Prompter& boxes) noexcept : boxes_(boxes) {}

    PromptAnswer Show(const Prompt& prompt) override;
    // Only the boxes shown for want of standard error wait, and close by themselves.
    void CloseUnansweredAfter(std::chrono::milliseconds timeout) override { boxes_.CloseUnansweredAfter(timeout); }
    // The save dialog of `boxes`.
    std::optional<std::wstring> AskSavePath(const SaveFileQuestion& question) override;

    // The lines a box becomes: its title and text and, where it offers a
    // choice, the answer given for it.
    static std::wstring LinesOf(const Prompt& prompt);

private:
    Prompter& boxes_;
};

}  // namespace varnicle
