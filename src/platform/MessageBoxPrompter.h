#pragma once
#include "platform/Prompter.h"

#include <windows.h>

namespace varnicle {

// The production Prompter: a modal MessageBoxW owned by a window (or none).
class MessageBoxPrompter final : public Prompter {
public:
    explicit MessageBoxPrompter(HWND owner = nullptr) : owner_(owner) {}
    void SetOwner(HWND owner) { owner_ = owner; }
    PromptAnswer Show(const Prompt& prompt) override;

    // The MB_* flags for a prompt; kept apart so it can be checked.
    static UINT Flags(const Prompt& prompt);

private:
    HWND owner_;
};

}  // namespace varnicle
