/*
 * Works out which answer a prompt's default button stands for, by laying its buttons out from the
 * left and indexing them with the 1-based default.
 */
#include "platform/Prompter.h"

#include <array>
#include <cstddef>

namespace varnicle {

PromptAnswer DefaultAnswer(const Prompt& prompt) {
    using A = PromptAnswer;
    // The buttons from the left.
    std::array<A, 3> buttons{};
    std::size_t count = 0;
    switch (prompt.buttons) {
        case PromptButtons::Ok: buttons = {A::Ok}; count = 1; break;
        case PromptButtons::OkCancel: buttons = {A::Ok, A::Cancel}; count = 2; break;
        case PromptButtons::YesNo: buttons = {A::Yes, A::No}; count = 2; break;
        case PromptButtons::YesNoCancel: buttons = {A::Yes, A::No, A::Cancel}; count = 3; break;
        case PromptButtons::RetryCancel: buttons = {A::Retry, A::Cancel}; count = 2; break;
        case PromptButtons::AbortRetryIgnore: buttons = {A::Abort, A::Retry, A::Ignore}; count = 3; break;
    }
    // With YesNo, a default of 2 gives index 1, No; 3 exceeds the count and falls back to Yes.
    // Checking against count keeps the unfilled slots, which hold no real answer, from being
    // returned.
    const bool known = prompt.defaultButton >= 1 && static_cast<std::size_t>(prompt.defaultButton) <= count;
    return buttons[known ? static_cast<std::size_t>(prompt.defaultButton) - 1 : 0];
}

}  // namespace varnicle
