#pragma once
// Message boxes as a port: the windows ask through it, tests record what
// was asked and answer from a script.
#include <chrono>
#include <string>

namespace varnicle {

enum class PromptIcon { None, Error, Exclamation, Question, Information };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
// Same values as the platform's IDOK ... IDNO.
enum class PromptAnswer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct Prompt {
    std::wstring text;
    std::wstring title;
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
    int defaultButton = 1;  // 1, 2 or 3, counted from the left

    bool operator==(const Prompt&) const = default;
};

// The answer of the prompt's default button; a default beyond the buttons
// there are is the first, as the platform's boxes take it.
PromptAnswer DefaultAnswer(const Prompt& prompt);

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual PromptAnswer Show(const Prompt& prompt) = 0;
    // From now on every box left unanswered this long closes by itself with
    // its default answer (a run nobody watches must not wait for anybody);
    // zero: boxes wait for an answer, as they do unless told.
    virtual void CloseUnansweredAfter(std::chrono::milliseconds /*timeout*/) {}
};

}  // namespace varnicle
