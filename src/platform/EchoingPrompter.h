#pragma once
// The command-line mode's boxes, said on standard error as well: a script
// whose output is redirected learns from its log what a box said and how it
// was answered (by nobody, after its time, with its default), although
// nobody saw the box.
#include "platform/Prompter.h"

#include <chrono>
#include <optional>
#include <string>

namespace varnicle {

class EchoingPrompter final : public Prompter {
public:
    explicit EchoingPrompter(Prompter& boxes) noexcept : boxes_(boxes) {}

    // Writes "TITLE: TEXT" to standard error (where there is one), shows the
    // box through the wrapped prompter and, for a question, writes the answer.
    PromptAnswer Show(const Prompt& prompt) override;
    void CloseUnansweredAfter(std::chrono::milliseconds timeout) override { boxes_.CloseUnansweredAfter(timeout); }
    std::optional<std::wstring> AskSavePath(const SaveFileQuestion& question) override {
        return boxes_.AskSavePath(question);
    }

    // The line written for a box and the one written for its answer.
    static std::wstring EchoOf(const Prompt& prompt);
    static std::wstring EchoOf(PromptAnswer answer);

private:
    Prompter& boxes_;
};

}  // namespace varnicle
