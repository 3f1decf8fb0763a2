// The pure rules of profiles: start-type words, the per-row decision, the
// report text, save names, the bar step, the command line, the summary.
#include "profiles/ApplyReport.h"
#include "profiles/CommandLine.h"
#include "profiles/ProfileFormat.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileSummary.h"
#include "profiles/ProgressSteps.h"
#include "profiles/StartTypeTable.h"

#include <gtest/gtest.h>

using namespace varnicle;

TEST(ProfileRules, StartTypeWords) {
    const std::pair<const wchar_t*, std::optional<std::int32_t>> cases[] = {
        {L"引导  ", 0}, {L"系统", 1}, {L"自动  ", 2}, {L"自动", 2}, {L"automatic", 2}, {L"Automatic", 2},
        {L"AUTOMATIC   ", 2}, {L"手动  ", 3}, {L"Manual", 3}, {L"禁用  ", 4}, {L"DISABLED", 4}, {L"boot", 0},
        {L"System ", 1}, {L"未知  ", std::nullopt}, {L"0", std::nullopt}, {L"", std::nullopt},
        {L" 自动", std::nullopt}, {L"auto", std::nullopt},
    };
    for (const auto& [text, code] : cases) EXPECT_EQ(StartTypeFromProfile(text), code) << testing::PrintToString(text);
}

TEST(ProfileRules, DecisionPerDescribedRow) {
    struct Case {
        const wchar_t* stored;
        const wchar_t* cell;
        ApplyAction action;
        std::int32_t code;
    };
    const Case cases[] = {
        {L"禁用  ", L"禁用  ", ApplyAction::Match, -1},  {L"禁用", L"禁用  ", ApplyAction::Match, -1},
        {L"自动  ", L"手动  ", ApplyAction::Change, 2},  {L"Automatic", L"自动  ", ApplyAction::Change, 2},
        {L"未知  ", L"手动  ", ApplyAction::NotRecognised, -1}, {L"0", L"手动  ", ApplyAction::NotRecognised, -1},
        {L"未知", L"未知  ", ApplyAction::Match, -1},
    };
    for (const auto& c : cases) {
        const StartTypeDecision decision = DecideStartType(c.stored, c.cell);
        EXPECT_EQ(decision.action, c.action) << testing::PrintToString(c.stored);
        if (c.action == ApplyAction::Change) {
            EXPECT_EQ(decision.startType, c.code);
        }
    }
    EXPECT_TRUE(DescribedBy(L"alpha EXAMPLE service", L"Alpha example service"));
    EXPECT_FALSE(DescribedBy(L"0", L"Alpha example service"));
    EXPECT_TRUE(DescribedBy(L"0", L"0"));
    // A text GBK cannot hold was stored with '?' in its place.
    EXPECT_TRUE(DescribedBy(L"Café ?", L"Café 한"));
    EXPECT_FALSE(DescribedBy(L"Café ?", L"Cafe ?"));
}

TEST(ProfileRules, ReportOfTheWorkedExample) {
    ApplyReport report;
    report.AddChanged(L"AlphaSvc", L"手动  ", L"自动  ");
    report.AddMatched(L"BetaDrv", L"禁用  ");
    report.AddMissing(L"Gamma example");
    EXPECT_EQ(report.Text(L"2"),
              L"建立: 2/2\r\n\r\n错误: 0\r\n\r\n\r\n设置: 1\r\n\r\nAlphaSvc / Changed State - 手动   To 自动\r\n\r\n"
              L"无法设置: 1\r\n\r\nBetaDrv / Matched Current State - 禁用  \r\n\r\n无法建立: 1\r\n\r\nGamma example\r\n");
    EXPECT_EQ(report.Errors(), 0);
}

TEST(ProfileRules, ReportErrorsAndCancel) {
    ApplyReport report;
    report.AddNotRecognised(L"A", L"UnKnown  ");
    report.AddFailed(L"B", L"Access denied.");
    report.AddCanceled();
    EXPECT_EQ(report.Errors(), 3);
    EXPECT_EQ(report.Text(L"N/A"),
              L"建立: 2/N/A\r\n\r\n错误: 3\r\n\r\nA / Start Type Not Recognized: unknown\r\nB / Access denied.\r\n"
              L"User Canceled\r\n\r\n设置: 0\r\n\r\n\r\n无法设置: 0\r\n\r\n\r\n无法建立: 0\r\n\r\n");
}

TEST(ProfileRules, SaveNames) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"", L"CurrentConfiguration.ini"}, {L"abc", L"abc.ini"}, {L"ABC.INI", L"ABC.INI"},
        {L"x.ini.bak", L"x.ini.bak.ini"},   {L"a.Ini", L"a.Ini"}, {L"ini", L"ini.ini"},
    };
    for (auto [typed, name] : cases) EXPECT_EQ(SaveNameFor(typed), name) << testing::PrintToString(typed);
    EXPECT_EQ(FileNameOf(L"C:\\p\\Configurations\\a.ini"), L"a.ini");
    EXPECT_EQ(FileNameOf(L"a.ini"), L"a.ini");
}

TEST(ProfileRules, BarSteps) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 1800}, {7, 514}, {12, 300}, {3601, 0}, {3600, 1},
                                         {16, 225}, {4, 900}, {2400, 2}, {2880, 1}, {1440, 2}, {1600, 2}};
    for (auto [rows, step] : cases) EXPECT_EQ(BarStep(rows, 3600), step) << rows;
    EXPECT_EQ(BarStep(4, 10), 2);   // 2.5 rounds to the even 2
    EXPECT_EQ(BarStep(4, 14), 4);   // 3.5 rounds to the even 4
}

TEST(ProfileRules, CommandLines) {
    struct Case {
        const wchar_t* line;
        std::optional<std::wstring> save, load;
        bool understood;
    };
    const Case cases[] = {
        {L"Save=a.ini", L"a.ini", std::nullopt, true},
        {L"save=a.ini", L"a.ini", std::nullopt, true},
        {L"SAVE=a.ini", L"a.ini", std::nullopt, true},
        {L"Save=abc", L"abc", std::nullopt, true},
        {L"Load=a.ini /x", std::nullopt, L"a.ini /x", true},
        {L"/q load=\"b c.ini\" ", std::nullopt, L"\"b c.ini\" ", true},
        {L"Save=a.ini Load=b.ini", L"a.ini", L"b.ini", true},
        {L"Load=b.ini Save=a b.ini", L"a b.ini", L"b.ini", true},
        {L"Load=", std::nullopt, std::nullopt, false},
        {L"Save=", std::nullopt, std::nullopt, false},
        {L"Save= Load=b", std::nullopt, std::nullopt, false},
        {L"/help", std::nullopt, std::nullopt, false},
        {L"Save a.ini", std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.line));
        const auto request = ParseCommandLine(c.line);
        ASSERT_EQ(request.has_value(), c.understood);
        if (!request) continue;
        EXPECT_EQ(request->save, c.save);
        EXPECT_EQ(request->load, c.load);
    }
    EXPECT_TRUE(CommandLineMentionsLoad(L"x LOAD=y"));
    EXPECT_FALSE(CommandLineMentionsLoad(L"Save=a"));
}

TEST(ProfileRules, HeaderTexts) {
    EXPECT_EQ(ProfileDate({2010, 5, 17, 9, 30, 0}), L"05-17-2010");
    EXPECT_EQ(ProfileTime({2010, 5, 17, 9, 30, 0}), L"09:30:00");
    EXPECT_EQ(ProfileTime({2010, 12, 1, 23, 5, 9}), L"23:05:09");
    EXPECT_EQ(ProfileSummaryText(L"05-17-2010", L"09:30:00", L"2", L"全部服务 - 全部状态"),
              L"日期: 05-17-2010时间: 09:30:00数量: 2 属性: 全部服务 - 全部状态");
    EXPECT_EQ(ProfileSummaryText(L"N/A", L"N/A", L"N/A", L""), L"日期: N/A时间: N/A数量: N/A");
}
