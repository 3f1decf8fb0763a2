#include "platform/MessageBoxPrompter.h"

namespace varnicle {

UINT MessageBoxPrompter::Flags(const Prompt& prompt) {
    UINT flags = 0;
    switch (prompt.buttons) {
        case PromptButtons::Ok: flags |= MB_OK; break;
        case PromptButtons::OkCancel: flags |= MB_OKCANCEL; break;
        case PromptButtons::YesNo: flags |= MB_YESNO; break;
        case PromptButtons::YesNoCancel: flags |= MB_YESNOCANCEL; break;
        case PromptButtons::RetryCancel: flags |= MB_RETRYCANCEL; break;
        case PromptButtons::AbortRetryIgnore: flags |= MB_ABORTRETRYIGNORE; break;
    }
    switch (prompt.icon) {
        case PromptIcon::None: break;
        case PromptIcon::Error: flags |= MB_ICONERROR; break;
        case PromptIcon::Exclamation: flags |= MB_ICONEXCLAMATION; break;
        case PromptIcon::Question: flags |= MB_ICONQUESTION; break;
        case PromptIcon::Information: flags |= MB_ICONINFORMATION; break;
    }
    if (prompt.defaultButton == 2) flags |= MB_DEFBUTTON2;
    if (prompt.defaultButton == 3) flags |= MB_DEFBUTTON3;
    return flags;
}

PromptAnswer MessageBoxPrompter::Show(const Prompt& prompt) {
    const int answer = MessageBoxW(owner_, prompt.text.c_str(), prompt.title.c_str(), Flags(prompt));
    // 0 means the box could not be shown: treat it as dismissed.
    return answer == 0 ? PromptAnswer::Cancel : static_cast<PromptAnswer>(answer);
}

}  // namespace varnicle
