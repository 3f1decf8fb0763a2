#pragma once
// A Prompter that keeps every box it was asked to show and answers from a
// script (then with the first button).
#include "platform/Prompter.h"

#include <deque>
#include <vector>

namespace varnicle::test {

class RecordingPrompter final : public Prompter {
public:
    PromptAnswer Show(const Prompt& prompt) override {
        shown.push_back(prompt);
        if (!answers.empty()) {
            const PromptAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        }
        switch (prompt.buttons) {
            case PromptButtons::YesNo:
            case PromptButtons::YesNoCancel: return PromptAnswer::Yes;
            case PromptButtons::RetryCancel: return PromptAnswer::Retry;
            case PromptButtons::AbortRetryIgnore: return PromptAnswer::Abort;
            default: return PromptAnswer::Ok;
        }
    }

    std::vector<Prompt> shown;
    std::deque<PromptAnswer> answers;
};

}  // namespace varnicle::test
