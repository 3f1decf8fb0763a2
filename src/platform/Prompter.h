#pragma once
// Message boxes and the save dialog as a port: the windows ask through it,
// tests record what was asked and answer from a script.
#include <windows.h>

#include <chrono>
#include <optional>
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

// Where to save a file, asked in the system's save dialog.
struct SaveFileQuestion {
    std::wstring title;
    std::wstring fileName;   // offered in the name box
    std::wstring typeName;   // the kind of file the dialog lists, "文本文件"
    std::wstring extension;  // without the dot: listed, and added to a name typed without one
    HWND owner = nullptr;    // the window the dialog keeps waiting; none: the prompter's own

    bool operator==(const SaveFileQuestion&) const = default;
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
    // The path the user chose to save to, or nothing when the user cancelled
    // (a prompter that shows no dialog answers as a cancelled one would).
    virtual std::optional<std::wstring> AskSavePath(const SaveFileQuestion& /*question*/) { return std::nullopt; }
};

}  // namespace varnicle
