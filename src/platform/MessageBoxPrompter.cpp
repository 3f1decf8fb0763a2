#include "platform/MessageBoxPrompter.h"

#include <cderr.h>
#include <commdlg.h>

#include <algorithm>
#include <cwchar>

namespace varnicle {
namespace {

constexpr UINT_PTR kCloseTimerId = 0x5643;  // on the box's own window: it ends with the box

// A box being shown on this thread that closes itself: the button to press,
// the time it waits, and its window once created. A box shown from within
// another's modal loop puts its own on top of the other's.
struct UnansweredCloser {
    UINT afterMs = 0;
    int button = IDOK;
    HWND box = nullptr;
    HHOOK hook = nullptr;
    UnansweredCloser* outer = nullptr;
};
thread_local UnansweredCloser* t_closers = nullptr;

void CALLBACK PressDefault(HWND box, UINT, UINT_PTR timer, DWORD) {
    KillTimer(box, timer);
    for (const UnansweredCloser* closer = t_closers; closer; closer = closer->outer) {
        if (closer->box != box) continue;
        // As a click on the button: the box ends with that button's answer.
        SendMessageW(box, WM_COMMAND, MAKEWPARAM(closer->button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(box, closer->button)));
        return;
    }
}

LRESULT CALLBACK WatchCreation(int code, WPARAM wParam, LPARAM lParam) {
    UnansweredCloser* closer = t_closers;
    if (code == HCBT_CREATEWND && closer && !closer->box) {
        const auto window = reinterpret_cast<HWND>(wParam);
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        // The box is the first dialog window the call creates.
        if (std::wcscmp(name, L"#32770") == 0) {
            closer->box = window;
            SetTimer(window, kCloseTimerId, closer->afterMs, &PressDefault);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Watches the thread's window creation for as long as one box is shown.
class CloseUnanswered {
public:
    CloseUnanswered(UINT afterMs, int button) noexcept {
        closer_.afterMs = afterMs;
        closer_.button = button;
        closer_.outer = t_closers;
        closer_.hook = SetWindowsHookExW(WH_CBT, &WatchCreation, nullptr, GetCurrentThreadId());
        t_closers = &closer_;
    }
    ~CloseUnanswered() {
        t_closers = closer_.outer;
        if (closer_.hook) UnhookWindowsHookEx(closer_.hook);
    }
    CloseUnanswered(const CloseUnanswered&) = delete;
    CloseUnanswered& operator=(const CloseUnanswered&) = delete;

private:
    UnansweredCloser closer_;
};

}  // namespace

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

std::optional<std::wstring> MessageBoxPrompter::AskSavePath(const SaveFileQuestion& question) {
    // The question's kind of file first, then every file; pairs of a name
    // and a pattern, the list ended by an empty name.
    const std::wstring pattern = L"*." + question.extension;
    std::wstring filter = question.typeName + L" (" + pattern + L")";
    filter += L'\0';
    filter += pattern;
    filter += L'\0';
    filter += L"所有文件 (*.*)";
    filter += L'\0';
    filter += L"*.*";
    filter += L'\0';
    std::wstring offered = question.fileName;
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::wstring path(32768, L'\0');  // a long path fits too
        offered.copy(path.data(), std::min(offered.size(), path.size() - 1));
        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof(dialog);
        dialog.hwndOwner = question.owner ? question.owner : owner_;
        dialog.lpstrFilter = filter.c_str();
        dialog.nFilterIndex = 1;
        dialog.lpstrFile = path.data();
        dialog.nMaxFile = static_cast<DWORD>(path.size());
        dialog.lpstrTitle = question.title.empty() ? nullptr : question.title.c_str();
        dialog.lpstrDefExt = question.extension.empty() ? nullptr : question.extension.c_str();
        dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
        if (GetSaveFileNameW(&dialog)) {
            path.resize(std::wcslen(path.c_str()));
            return path;
        }
        const DWORD failure = CommDlgExtendedError();
        if (failure == 0) return std::nullopt;  // cancelled
        // A name the dialog refuses to offer: asked again with none.
        if (failure == FNERR_INVALIDFILENAME && !offered.empty()) {
            offered.clear();
            continue;
        }
        Show({L"无法打开保存对话框。\r\nCommDlgExtendedError = " + std::to_wstring(failure), question.title,
              PromptIcon::Exclamation, PromptButtons::Ok});
        return std::nullopt;
    }
    return std::nullopt;
}

PromptAnswer MessageBoxPrompter::Show(const Prompt& prompt) {
    const long long afterMs = std::min<long long>(closeAfterMs_, USER_TIMER_MAXIMUM);
    int answer = 0;
    if (afterMs > 0) {
        const CloseUnanswered closer(static_cast<UINT>(afterMs), static_cast<int>(DefaultAnswer(prompt)));
        answer = MessageBoxW(owner_, prompt.text.c_str(), prompt.title.c_str(), Flags(prompt));
    } else {
        answer = MessageBoxW(owner_, prompt.text.c_str(), prompt.title.c_str(), Flags(prompt));
    }
    // 0 means the box could not be shown: treat it as dismissed.
    return answer == 0 ? PromptAnswer::Cancel : static_cast<PromptAnswer>(answer);
}

}  // namespace varnicle
