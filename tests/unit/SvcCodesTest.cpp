#include "service/SvcCodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace varnicle;

namespace {

struct Case {
    const char* table;
    long long code;
    const wchar_t* text;
};

std::wstring Lookup(const std::string& table, long long code) {
    if (table == "start") return StartTypeText(code);
    if (table == "error") return ErrorControlText(code);
    if (table == "state") return SvcStateText(code);
    return SvcTypeText(code);
}
std::wstring LookupText(const std::string& table, const std::wstring& code) {
    if (table == "start") return StartTypeText(code);
    if (table == "error") return ErrorControlText(code);
    if (table == "state") return SvcStateText(code);
    return SvcTypeText(code);
}

}  // namespace

// Every code of every table, its padded text, and the fallbacks; the same
// answer whether the code comes as a number or as its decimal text.
TEST(SvcCodes, EveryCodeAsNumberAndAsText) {
    const Case cases[] = {
        {"start", 0, L"引导  "}, {"start", 1, L"系统  "}, {"start", 2, L"自动  "},
        {"start", 3, L"手动  "}, {"start", 4, L"禁用  "}, {"start", 7, L"未知  "},
        {"start", -1, L"未知  "},
        {"error", 0, L"忽略性错误    "}, {"error", 1, L"正常性错误  "}, {"error", 2, L"严重性错误    "},
        {"error", 3, L"关键性错误  "}, {"error", 9, L"未知  9"}, {"error", -4, L"未知  -4"},
        {"state", 1, L"停止  "}, {"state", 2, L"启动  "}, {"state", 3, L"停止  "}, {"state", 4, L"运行  "},
        {"state", 5, L"继续  "}, {"state", 6, L"暂停  "}, {"state", 7, L"暂停  "}, {"state", 0, L"未知  0"},
        {"state", 8, L"未知  8"},
        {"type", 1, L"内核模块驱动服务        "}, {"type", 2, L"文件系统驱动服务        "},
        {"type", 4, L"适配器服务     "}, {"type", 8, L"驱动服务    "}, {"type", 16, L"Win32 进程     "},
        {"type", 32, L"Win32 共享进程      "}, {"type", 272, L"互动进程    "}, {"type", 288, L"互动共享    "},
        // Per-user templates (own, shared) and their instances; a code near
        // them that names nothing still falls back.
        {"type", 80, L"用户进程模板    "}, {"type", 96, L"用户共享模板    "}, {"type", 208, L"用户进程实例    "},
        {"type", 224, L"用户共享实例    "}, {"type", 64, L"未知  64 服务类型    "}, {"type", 240, L"未知  240 服务类型    "},
        {"type", 0, L"未知  0 服务类型    "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.code));
        EXPECT_EQ(Lookup(c.table, c.code), c.text);
        EXPECT_EQ(LookupText(c.table, std::to_wstring(c.code)), c.text);
    }
}

// A code given as text is written back as given; text that is no number
// matches nothing.
TEST(SvcCodes, TextFallbacksKeepTheCallersText) {
    EXPECT_EQ(SvcStateText(std::wstring(L"5")), L"继续  ");
    EXPECT_EQ(SvcStateText(std::wstring(L"")), L"未知  ");
    EXPECT_EQ(SvcStateText(std::wstring(L"abc")), L"未知  abc");
    EXPECT_EQ(ErrorControlText(std::wstring(L"")), L"未知  ");
    EXPECT_EQ(SvcTypeText(std::wstring(L"")), L"未知   服务类型    ");
    EXPECT_EQ(SvcTypeText(std::wstring(L"0272")), L"互动进程    ");
    EXPECT_EQ(StartTypeText(std::wstring(L"x")), L"未知  ");
    EXPECT_EQ(StartTypeText(std::wstring(L"99999999999999999999999")), L"未知  ");
}

// A delayed or trigger start shows its mark only where it applies; the mark
// comes off again to give what a profile stores.
TEST(SvcCodes, MarkedStartTextsAndTheirUnmarkedTexts) {
    struct Marked {
        const wchar_t* code;
        StartMarks marks;
        const wchar_t* text;
    };
    const Marked cases[] = {
        {L"2", {.delayed = true, .triggered = false}, L"自动(延迟)"},
        {L"2", {.delayed = true, .triggered = true}, L"自动(延迟)"},
        {L"2", {.delayed = false, .triggered = true}, L"自动(触发)"},
        {L"3", {.delayed = false, .triggered = true}, L"手动(触发)"},
        {L"3", {.delayed = true, .triggered = false}, L"手动  "},  // a delay counts for automatic starts only
        {L"4", {.delayed = true, .triggered = true}, L"禁用  "},
        {L"0", {.delayed = false, .triggered = true}, L"引导  "},
        {L"2", {}, L"自动  "},
        {L"", {.delayed = true, .triggered = true}, L"未知  "},
    };
    for (const Marked& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.marks.delayed << c.marks.triggered);
        EXPECT_EQ(StartTypeText(std::wstring_view(c.code), c.marks), c.text);
        EXPECT_EQ(UnmarkedStartTypeText(c.text), StartTypeText(std::wstring_view(c.code)));
    }
    EXPECT_EQ(UnmarkedStartTypeText(L"自动(延迟) "), L"自动(延迟) ");  // not a text of the table
}
