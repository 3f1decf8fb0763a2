// The real message box: what it shows and what it answers, and a box that
// closes itself when nobody answers. The box is read and answered from a
// CBT hook when it activates.
#include "platform/MessageBoxPrompter.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>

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
UINT g_inspectAfterMs = 50;  // when the test answers the box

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
        SetTimer(nullptr, 0, g_inspectAfterMs, Inspect);
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

SeenBox ShowAndAnswer(MessageBoxPrompter& prompter, const Prompt& prompt, int answerId, PromptAnswer& answer) {
    SeenBox seen;
    seen.answerId = answerId;
    g_box = &seen;
    g_shownBox = nullptr;
    g_hook = SetWindowsHookExW(WH_CBT, OnActivate, nullptr, GetCurrentThreadId());
    answer = prompter.Show(prompt);
    UnhookWindowsHookEx(g_hook);
    return seen;
}

SeenBox ShowAndAnswer(const Prompt& prompt, int answerId, PromptAnswer& answer) {
    MessageBoxPrompter prompter;
    return ShowAndAnswer(prompter, prompt, answerId, answer);
}

// Shows an unanswered box; its answer, and how long it was up (ms).
std::pair<PromptAnswer, ULONGLONG> ShowUnanswered(MessageBoxPrompter& prompter, const Prompt& prompt) {
    const ULONGLONG start = GetTickCount64();
    const PromptAnswer answer = prompter.Show(prompt);
    return {answer, GetTickCount64() - start};
}

// A timer's tick can come a clock step early.
constexpr ULONGLONG kClockStep = 20;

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

// A run nobody watches: a box left unanswered closes by itself with the
// answer of its default button, the one Enter would press.
TEST(MessageBoxPrompter, AnUnansweredBoxClosesByItselfWithItsDefaultAnswer) {
    struct Case {
        Prompt prompt;
        PromptAnswer expected;
    };
    const Case cases[] = {
        {{L"确定要卸载吗?", L"提示", PromptIcon::Question, PromptButtons::YesNo, 2}, PromptAnswer::No},
        {{L"API 读取失败 打开管理失败", L"Varnicle", PromptIcon::None, PromptButtons::Ok, 1}, PromptAnswer::Ok},
        {{L"覆盖吗?", L"提示", PromptIcon::Question, PromptButtons::YesNoCancel, 3}, PromptAnswer::Cancel},
        {{L"重试?", L"提示", PromptIcon::Exclamation, PromptButtons::AbortRetryIgnore, 2}, PromptAnswer::Retry},
        {{L"保存吗?", L"提示", PromptIcon::Question, PromptButtons::YesNo, 1}, PromptAnswer::Yes},
    };
    MessageBoxPrompter prompter;
    constexpr ULONGLONG kTimeout = 300;
    prompter.CloseUnansweredAfter(std::chrono::milliseconds(kTimeout));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.prompt.buttons) << "/" << c.prompt.defaultButton);
        const auto [answer, upMs] = ShowUnanswered(prompter, c.prompt);
        EXPECT_EQ(answer, c.expected);
        EXPECT_GE(upMs + kClockStep, kTimeout) << "the box waited its time";
        EXPECT_LT(upMs, 5000u);
    }
}

// The time is each box's own: one answered in time keeps its answer and
// leaves nothing behind, and the next box waits the whole time again.
TEST(MessageBoxPrompter, ABoxAnsweredInTimeIsNotDisturbedAndTheNextGetsItsOwnFullTime) {
    MessageBoxPrompter prompter;
    constexpr ULONGLONG kTimeout = 700;
    prompter.CloseUnansweredAfter(std::chrono::milliseconds(kTimeout));

    PromptAnswer answer{};
    const ULONGLONG start = GetTickCount64();
    const SeenBox seen = ShowAndAnswer(
        prompter, {L"确定要卸载吗?", L"提示", PromptIcon::Question, PromptButtons::YesNo, 2}, IDYES, answer);
    EXPECT_EQ(answer, PromptAnswer::Yes) << "the person's answer, not the default";
    EXPECT_EQ(seen.defaultId, IDNO);
    EXPECT_LT(GetTickCount64() - start, kTimeout);

    // Had the first box's time run on, this one would close within it.
    const auto [next, upMs] =
        ShowUnanswered(prompter, {L"覆盖吗?", L"提示", PromptIcon::Question, PromptButtons::YesNoCancel, 2});
    EXPECT_EQ(next, PromptAnswer::No);
    EXPECT_GE(upMs + kClockStep, kTimeout);

    // Told to wait again: a box still up after the old time is answered by a person.
    prompter.CloseUnansweredAfter(std::chrono::milliseconds(0));
    g_inspectAfterMs = 900;
    ShowAndAnswer(prompter, {L"保存吗?", L"提示", PromptIcon::Question, PromptButtons::YesNo, 2}, IDYES, answer);
    g_inspectAfterMs = 50;
    EXPECT_EQ(answer, PromptAnswer::Yes);
}
