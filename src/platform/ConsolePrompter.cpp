/*
 * Turns a prompt into text on standard error and answers it with its default at once. Show tries
 * the stream first and passes the prompt to boxes_ only when that write reports failure. LinesOf
 * names the answer through the same DefaultAnswer that Show returns, so the written line and the
 * result agree.
 */
#include "platform/ConsolePrompter.h"

#include "platform/StandardStreams.h"

namespace varnicle {
namespace {

const wchar_t* AnswerName(PromptAnswer answer) {
    switch (answer) {
        case PromptAnswer::Ok: return L"确定";
        case PromptAnswer::Cancel: return L"取消";
        case PromptAnswer::Abort: return L"中止";
        case PromptAnswer::Retry: return L"重试";
        case PromptAnswer::Ignore: return L"忽略";
        case PromptAnswer::Yes: return L"是";
        case PromptAnswer::No: return L"否";
    }
    return L"";
}

}  // namespace

std::wstring ConsolePrompter::LinesOf(const Prompt& prompt) {
    // Line breaks at the end are stripped before one is added: title "A" with text "b\r\n" gives
    // "A: b\r\n", and without a title "b\r\n".
    std::wstring lines = prompt.title.empty() ? prompt.text : prompt.title + L": " + prompt.text;
    while (!lines.empty() && (lines.back() == L'\r' || lines.back() == L'\n')) lines.pop_back();
    lines += L"\r\n";
    if (prompt.buttons != PromptButtons::Ok)
        lines += std::wstring(L"(无人应答, 按默认回答: ") + AnswerName(DefaultAnswer(prompt)) + L")\r\n";
    return lines;
}

PromptAnswer ConsolePrompter::Show(const Prompt& prompt) {
    if (WriteToStandardError(LinesOf(prompt))) return DefaultAnswer(prompt);
    return boxes_.Show(prompt);
}

std::optional<std::wstring> ConsolePrompter::AskSavePath(const SaveFileQuestion& question) {
    // Asked only from the report window, which shows only where the program
    // has no standard output: a person is there to pick.
    return boxes_.AskSavePath(question);
}

}  // namespace varnicle
