/*
 * Wraps another prompter and copies each prompt, and the answer where there was a choice, to
 * standard error. Show ignores whether those writes succeed: the answer comes from boxes_ either
 * way, so a missing stream costs only the copy.
 */
#include "platform/EchoingPrompter.h"

#include "platform/StandardStreams.h"

namespace varnicle {

std::wstring EchoingPrompter::EchoOf(const Prompt& prompt) { return prompt.title + L": " + prompt.text + L"\r\n"; }

std::wstring EchoingPrompter::EchoOf(PromptAnswer answer) {
    const wchar_t* word = L"";
    switch (answer) {
        case PromptAnswer::Ok: word = L"确定"; break;
        case PromptAnswer::Cancel: word = L"取消"; break;
        case PromptAnswer::Abort: word = L"中止"; break;
        case PromptAnswer::Retry: word = L"重试"; break;
        case PromptAnswer::Ignore: word = L"忽略"; break;
        case PromptAnswer::Yes: word = L"是"; break;
        case PromptAnswer::No: word = L"否"; break;
    }
    return L"回答: " + std::wstring(word) + L"\r\n";
}

PromptAnswer EchoingPrompter::Show(const Prompt& prompt) {
    // Said before the box shows: a run killed while it waits has said it.
    WriteToStandardError(EchoOf(prompt));
    const PromptAnswer answer = boxes_.Show(prompt);
    // A box with only an OK button offers no choice, so its answer is returned but not written.
    if (prompt.buttons != PromptButtons::Ok) WriteToStandardError(EchoOf(answer));
    return answer;
}

}  // namespace varnicle
