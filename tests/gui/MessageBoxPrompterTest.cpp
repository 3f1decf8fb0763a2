// The real message box: what it shows and what it answers. The box is
// read and answered from a CBT hook when it activates.
#include "platform/MessageBoxPrompter.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

using namespace varnicle;

namespace {

struct SeenBox {
    std::wstring title;
    std::wstring text;
    int defaultId = 0;
    bool hasIcon = false;
    int answerId = IDOK;
};
SeenBox* g_box = nullptr;
HHOOK g_hook = nullptr;

std::wstring WindowText(HWND window) {
    wchar_t buffer[512] = {};
    GetWindowTextW(window, buffer, 512);
    return buffer;
}

BOOL CALLBACK FindIcon(HWND child, LPARAM found) {
    wchar_t name[32] = {};
    GetClassNameW(child, name, 32);
    if (_wcsicmp(name, L"Static") == 0 && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
        IsWindowVisible(child) && SendMessageW(child, STM_GETICON, 0, 0) != 0)
        *reinterpret_cast<bool*>(found) = true;
    return TRUE;
}

BOOL CALLBACK FindDefault(HWND child, LPARAM id) {
    if ((GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        *reinterpret_cast<int*>(id) = GetDlgCtrlID(child);
    return TRUE;
}

HWND g_shownBox = nullptr;

// Reads the box once it is fully set up, from inside its own modal loop.
void CALLBACK Inspect(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    const HWND box = g_shownBox;
    g_box->title = WindowText(box);
    g_box->text = WindowText(GetDlgItem(box, 0xFFFF));
    EnumChildWindows(box, FindDefault, reinterpret_cast<LPARAM>(&g_box->defaultId));
    EnumChildWindows(box, FindIcon, reinterpret_cast<LPARAM>(&g_box->hasIcon));
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(g_box->answerId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, g_box->answerId)));
    g_box = nullptr;
}

LRESULT CALLBACK OnActivate(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && g_box && !g_shownBox) {
        g_shownBox = reinterpret_cast<HWND>(wParam);
        SetTimer(nullptr, 0, 50, Inspect);
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

SeenBox ShowAndAnswer(const Prompt& prompt, int answerId, PromptAnswer& answer) {
    SeenBox seen;
    seen.answerId = answerId;
    g_box = &seen;
    g_shownBox = nullptr;
    g_hook = SetWindowsHookExW(WH_CBT, OnActivate, nullptr, GetCurrentThreadId());
    MessageBoxPrompter prompter;
    answer = prompter.Show(prompt);
    UnhookWindowsHookEx(g_hook);
    return seen;
}

}  // namespace

TEST(MessageBoxPrompter, ShowsTextTitleIconAndDefaultButton) {
    PromptAnswer answer{};
    SeenBox seen = ShowAndAnswer({L"确定要卸载吗?", L"提示1.5", PromptIcon::Question, PromptButtons::YesNo, 2}, IDNO,
                                 answer);
    EXPECT_EQ(seen.title, L"提示1.5");
    EXPECT_EQ(seen.text, L"确定要卸载吗?");
    EXPECT_EQ(seen.defaultId, IDNO);
    EXPECT_TRUE(seen.hasIcon);
    EXPECT_EQ(answer, PromptAnswer::No);

    seen = ShowAndAnswer({L"API 读取失败 打开管理失败", L"Varnicle", PromptIcon::None, PromptButtons::Ok, 1}, IDOK,
                         answer);
    EXPECT_EQ(seen.title, L"Varnicle");
    EXPECT_EQ(seen.defaultId, IDOK);
    EXPECT_FALSE(seen.hasIcon);
    EXPECT_EQ(answer, PromptAnswer::Ok);
}
