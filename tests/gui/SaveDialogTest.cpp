// The real save dialog behind the Prompter: it offers the name asked with,
// keeps the given window waiting, adds the extension to a name typed without
// one, and a cancel answers nothing. The dialog is read and answered from
// inside its own modal loop.
#include "platform/MessageBoxPrompter.h"
#include "support/TempFolder.h"

#include <windows.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace varnicle;
using namespace varnicle::test;

namespace {

struct SeenDialog {
    std::wstring title;
    std::wstring offered;
    HWND owner = nullptr;
    bool ownerEnabled = true;
    std::wstring typed;  // written into the name box before OK; empty: Cancel
};
SeenDialog* g_seen = nullptr;
HWND g_dialog = nullptr;
HHOOK g_hook = nullptr;
int g_waits = 0;

// The name box: a combo box in the explorer-style dialog, an edit box in the old one.
HWND NameBox(HWND dialog) {
    if (HWND combo = GetDlgItem(dialog, cmb13)) return combo;
    return GetDlgItem(dialog, edt1);
}

std::wstring TextOf(HWND window) {
    wchar_t buffer[1024] = {};
    SendMessageW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

// Once the dialog has its name box, reads it and answers.
void CALLBACK Answer(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND name = g_dialog ? NameBox(g_dialog) : nullptr;
    if ((!name || !IsWindowVisible(g_dialog)) && ++g_waits < 100) return;  // not yet set up
    KillTimer(nullptr, timer);
    if (!name || !g_seen) return;
    g_seen->title = TextOf(g_dialog);
    g_seen->offered = TextOf(name);
    g_seen->owner = GetWindow(g_dialog, GW_OWNER);
    g_seen->ownerEnabled = g_seen->owner && IsWindowEnabled(g_seen->owner);
    if (g_seen->typed.empty()) {
        PostMessageW(g_dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    } else {
        SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(g_seen->typed.c_str()));
        PostMessageW(g_dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(g_dialog, IDOK)));
    }
    g_seen = nullptr;
}

LRESULT CALLBACK OnActivate(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && g_seen && !g_dialog) {
        g_dialog = reinterpret_cast<HWND>(wParam);
        SetTimer(nullptr, 0, 100, Answer);
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

std::optional<std::wstring> AskAndAnswer(MessageBoxPrompter& prompter, const SaveFileQuestion& question,
                                         SeenDialog& seen) {
    g_seen = &seen;
    g_dialog = nullptr;
    g_waits = 0;
    g_hook = SetWindowsHookExW(WH_CBT, OnActivate, nullptr, GetCurrentThreadId());
    std::optional<std::wstring> path = prompter.AskSavePath(question);
    UnhookWindowsHookEx(g_hook);
    g_seen = nullptr;
    return path;
}

struct OwnerWindow {
    OwnerWindow() {
        window = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    }
    ~OwnerWindow() { DestroyWindow(window); }
    OwnerWindow(const OwnerWindow&) = delete;
    OwnerWindow& operator=(const OwnerWindow&) = delete;
    HWND window = nullptr;
};

}  // namespace

TEST(SaveDialog, OffersTheNameKeepsTheOwnerWaitingAndAddsTheExtension) {
    OwnerWindow owner;
    ASSERT_NE(owner.window, nullptr);
    MessageBoxPrompter prompter;  // its own owner is none: the question's counts
    TempFolder out;
    SeenDialog seen;
    seen.typed = out.Path() + L"保存的报告";
    const SaveFileQuestion question{L"保存报告", L"Work-报告.txt", L"文本文件", L"txt", owner.window};
    const std::optional<std::wstring> path = AskAndAnswer(prompter, question, seen);
    EXPECT_EQ(seen.title, L"保存报告");
    EXPECT_EQ(seen.offered, L"Work-报告.txt");
    EXPECT_EQ(seen.owner, owner.window);
    EXPECT_FALSE(seen.ownerEnabled) << "the owner waits while the dialog is up";
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, out.Path() + L"保存的报告.txt");
    EXPECT_TRUE(IsWindowEnabled(owner.window));
}

TEST(SaveDialog, CancelAnswersNothing) {
    OwnerWindow owner;
    MessageBoxPrompter prompter(owner.window);
    SeenDialog seen;  // nothing typed: Cancel
    const std::optional<std::wstring> path =
        AskAndAnswer(prompter, {L"保存报告", L"报告.txt", L"文本文件", L"txt", nullptr}, seen);
    EXPECT_EQ(seen.offered, L"报告.txt");
    EXPECT_EQ(seen.owner, owner.window) << "without one of its own, the prompter's owner";
    EXPECT_FALSE(path.has_value());
}
