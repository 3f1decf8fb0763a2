#pragma once
// A Prompter that keeps every box and save question it was asked to show
// and answers from a script; then, where boxes close themselves
// (CloseUnansweredAfter), with the box's default answer as the unanswered box
// would, else with the first button.
#include "platform/Prompter.h"

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace varnicle::test {

class RecordingPrompter final : public Prompter {
public:
    PromptAnswer Show(const Prompt& prompt) override {
        shown.push_back(prompt);
        if (whileShown) whileShown(prompt);
        if (!answers.empty()) {
            const PromptAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        }
        if (closeUnansweredAfter && closeUnansweredAfter->count() > 0) return DefaultAnswer(prompt);
        switch (prompt.buttons) {
            case PromptButtons::YesNo:
            case PromptButtons::YesNoCancel: return PromptAnswer::Yes;
            case PromptButtons::RetryCancel: return PromptAnswer::Retry;
            case PromptButtons::AbortRetryIgnore: return PromptAnswer::Abort;
            default: return PromptAnswer::Ok;
        }
    }
    void CloseUnansweredAfter(std::chrono::milliseconds timeout) override { closeUnansweredAfter = timeout; }
    // Keeps the question; answers with the next of `savePaths`, else as a
    // cancelled dialog.
    std::optional<std::wstring> AskSavePath(const SaveFileQuestion& question) override {
        saveQuestions.push_back(question);
        if (savePaths.empty()) return std::nullopt;
        std::optional<std::wstring> path = savePaths.front();
        savePaths.pop_front();
        return path;
    }

    std::vector<Prompt> shown;
    // Runs as each box would show, before it is answered: what the window
    // looks like behind it.
    std::function<void(const Prompt&)> whileShown;
    std::deque<PromptAnswer> answers;
    std::vector<SaveFileQuestion> saveQuestions;
    std::deque<std::optional<std::wstring>> savePaths;
    // The latest time given to CloseUnansweredAfter; none while never given.
    std::optional<std::chrono::milliseconds> closeUnansweredAfter;
};

}  // namespace varnicle::test
