#pragma once
#include "platform/Prompter.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

namespace varnicle {

// The production Prompter: a modal MessageBoxW owned by a window (or none).
// With FailureBoxes one of the two adapters of this layer that deal in
// windows: only the program makes it, every layer below the windows is
// handed the port. A box that closes unanswered is found by a hook on the
// thread's window creation.
class MessageBoxPrompter final : public Prompter {
public:
    explicit MessageBoxPrompter(HWND owner = nullptr) : owner_(owner) {}
    void SetOwner(HWND owner) { owner_ = owner; }
    // Shows the box on the calling thread (any thread) and waits for its answer.
    PromptAnswer Show(const Prompt& prompt) override;
    // Each box gets the whole time from its own showing; when it is up, its
    // default button is pressed as a person would.
    void CloseUnansweredAfter(std::chrono::milliseconds timeout) override { closeAfterMs_ = timeout.count(); }
    // The system's save dialog; a dialog that cannot be shown is said in a box.
    std::optional<std::wstring> AskSavePath(const SaveFileQuestion& question) override;

    // The MB_* flags for a prompt; kept apart so it can be checked.
    static UINT Flags(const Prompt& prompt);

private:
    HWND owner_;
    std::atomic<long long> closeAfterMs_{0};
};

}  // namespace varnicle
