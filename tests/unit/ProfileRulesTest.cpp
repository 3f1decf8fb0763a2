// The pure rules of profiles: start-type words, the per-row decision, the
// report text, save names, the bar step, the command line, the summary.
#include "profiles/ApplyReport.h"
#include "profiles/CommandLine.h"
#include "profiles/ProfileFormat.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileSummary.h"
#include "profiles/ProgressSteps.h"
#include "profiles/StartTypeTable.h"
#include "profiles/UndoPoints.h"
#include "platform/Win32Environment.h"
#include "service/NTServiceControl.h"
#include "service/SvcCodes.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <memory>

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

// Boot and system start belong to drivers: on a Win32 service the manager
// refuses them, so an apply and a preview both call the row an error. Where
// the row's kind is not known, the manager is left to judge.
TEST(ProfileRules, DecisionKnowsWhatTheRowsKindCanTake) {
    struct Case {
        const wchar_t* stored;
        const wchar_t* cell;
        ServiceKind kind;
        ApplyAction action;
        std::int32_t code;
    };
    const Case cases[] = {
        {L"引导  ", L"自动  ", ServiceKind::Win32Service, ApplyAction::NotRecognised, 0},
        {L"系统", L"手动  ", ServiceKind::Win32Service, ApplyAction::NotRecognised, 1},
        {L"BOOT", L"手动  ", ServiceKind::Win32Service, ApplyAction::NotRecognised, 0},
        {L"system  ", L"禁用  ", ServiceKind::Win32Service, ApplyAction::NotRecognised, 1},
        {L"引导  ", L"系统  ", ServiceKind::Driver, ApplyAction::Change, 0},
        {L"系统  ", L"手动  ", ServiceKind::Driver, ApplyAction::Change, 1},
        {L"引导  ", L"手动  ", ServiceKind::Other, ApplyAction::Change, 0},
        {L"自动  ", L"手动  ", ServiceKind::Win32Service, ApplyAction::Change, 2},
        {L"禁用  ", L"系统  ", ServiceKind::Driver, ApplyAction::Change, 4},
        {L"未知  ", L"手动  ", ServiceKind::Win32Service, ApplyAction::NotRecognised, -1},
        {L"0", L"手动  ", ServiceKind::Driver, ApplyAction::NotRecognised, -1},
        // What the row already has stays a match, whatever its kind.
        {L"系统", L"系统  ", ServiceKind::Win32Service, ApplyAction::Match, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.stored) + " on " + testing::PrintToString(c.cell));
        const StartTypeDecision decision = DecideStartType(c.stored, c.cell, c.kind);
        EXPECT_EQ(decision.action, c.action);
        EXPECT_EQ(decision.startType, c.code);
        EXPECT_EQ(decision.CannotApply(), c.action == ApplyAction::NotRecognised && c.code >= 0);
    }
    // Without the row's kind, today's callers keep today's answer.
    EXPECT_EQ(DecideStartType(L"引导  ", L"自动  ").action, ApplyAction::Change);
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

// A preview says what an apply would change, in the same layout; an undo
// point, when one was saved, and the command line that applies it open the
// report.
TEST(ProfileRules, PreviewReportAndUndoPointLine) {
    ApplyReport preview(ApplyReportMode::Preview);
    preview.AddChanged(L"AlphaSvc", L"手动  ", L"自动  ");
    preview.AddMatched(L"BetaDrv", L"禁用  ");
    preview.AddNotRecognised(L"C", L"x");
    preview.AddFailed(L"D", L"not in a preview");
    preview.AddFailed(L"D", 5);
    preview.AddMissing(L"Gamma example");
    EXPECT_EQ(preview.Text(L"2"),
              L"建立: 3/2\r\n\r\n错误: 1\r\n\r\nC / Start Type Not Recognized: x\r\n\r\n设置: 1\r\n\r\n"
              L"AlphaSvc / Would Change State - 手动   To 自动\r\n\r\n"
              L"无法设置: 1\r\n\r\nBetaDrv / Matched Current State - 禁用  \r\n\r\n无法建立: 1\r\n\r\nGamma example\r\n");

    ApplyReport applied;
    applied.AddChanged(L"AlphaSvc", L"手动  ", L"自动  ");
    applied.SetUndoPoint(L"撤销点 2024-03-05 070809 (应用 Work).ini");
    EXPECT_EQ(applied.Text(L"1"),
              L"撤销点: 撤销点 2024-03-05 070809 (应用 Work).ini\r\n"
              L"撤销命令: varnicle.exe \"Load=撤销点 2024-03-05 070809 (应用 Work).ini\"\r\n\r\n"
              L"建立: 1/1\r\n\r\n错误: 0\r\n\r\n\r\n设置: 1\r\n\r\nAlphaSvc / Changed State - 手动   To 自动\r\n\r\n"
              L"无法设置: 0\r\n\r\n\r\n无法建立: 0\r\n\r\n");
}

// A failed change keeps the error text as the system gives it, closing
// line break included; by code it is the system's own text.
TEST(ProfileRules, FailedChangeKeepsTheSystemTextWhole) {
    const std::wstring systemText = SvcErrorText(5);
    ASSERT_EQ(systemText.substr(systemText.size() - 2), L"\r\n");
    ApplyReport byText, byCode;
    byText.AddFailed(L"B", systemText);
    byCode.AddFailed(L"B", 5);
    const std::wstring expected = L"建立: 1/N/A\r\n\r\n错误: 1\r\n\r\nB / " + systemText +
                                  L"\r\n\r\n设置: 0\r\n\r\n\r\n无法设置: 0\r\n\r\n\r\n无法建立: 0\r\n\r\n";
    EXPECT_EQ(byText.Text(L"N/A"), expected);
    EXPECT_EQ(byCode.Text(L"N/A"), expected);
}

// A start type a row cannot take is an error of its own; a change the
// system needs withheld and the profile's entries for services this machine
// lacks each get a list of their own, shown only when they hold something.
TEST(ProfileRules, ReportOfWithheldNotApplicableAndAbsentEntries) {
    for (const ApplyReportMode mode : {ApplyReportMode::Apply, ApplyReportMode::Preview}) {
        ApplyReport report(mode);
        report.AddCannotApply(L"Spooler", L"引导  ");
        report.AddWithheld(L"RpcSs", L"自动  ", L"禁用  ", SystemNeed::EssentialService);
        report.AddWithheld(L"disk", L"引导  ", L"Manual", SystemNeed::BootOrSystemDriver);
        report.AddWithheld(L"Crit", L"自动  ", L"手动", SystemNeed::CriticalErrorControl);
        report.AddMatched(L"BetaDrv", L"禁用  ");
        report.AddMissing(L"Gamma example");
        report.AddNotOnMachine(L"OldSvc");
        report.AddNotOnMachine(L"老服务");
        EXPECT_EQ(report.Text(L"7"),
                  L"建立: 5/7\r\n\r\n错误: 1\r\n\r\nSpooler / Start Type Cannot Apply - 引导\r\n\r\n"
                  L"为保护系统未更改: 3\r\n\r\n"
                  L"RpcSs / Change Withheld - 自动   To 禁用 (系统必需的服务)\r\n"
                  L"disk / Change Withheld - 引导   To Manual (系统启动时加载的驱动)\r\n"
                  L"Crit / Change Withheld - 自动   To 手动 (错误控制为关键性错误)\r\n\r\n"
                  L"设置: 0\r\n\r\n\r\n无法设置: 1\r\n\r\nBetaDrv / Matched Current State - 禁用  \r\n\r\n"
                  L"无法建立: 1\r\n\r\nGamma example\r\n\r\n本机不存在: 2\r\n\r\nOldSvc\r\n老服务\r\n");
        EXPECT_EQ(report.Errors(), 1);
        EXPECT_EQ(report.Withheld(), 3);
        EXPECT_EQ(report.NotOnMachine(), 2);
    }
}

TEST(ProfileRules, CheckExitCodes) {
    struct Case {
        const char* name;
        void (*fill)(ApplyReport&);
        int exitCode;       // of a check
        int applyExitCode;  // of an apply of the same rows
    };
    const Case cases[] = {
        {"nothing described", [](ApplyReport& r) { r.AddMissing(L"x"); }, 0, 0},
        {"all match", [](ApplyReport& r) { r.AddMatched(L"a", L"自动  "); }, 0, 0},
        {"one would change",
         [](ApplyReport& r) {
             r.AddMatched(L"a", L"自动  ");
             r.AddChanged(L"b", L"手动  ", L"自动");
         },
         3, 0},
        {"not recognised beats a change",
         [](ApplyReport& r) {
             r.AddChanged(L"b", L"手动  ", L"自动");
             r.AddNotRecognised(L"c", L"未知");
         },
         1, 1},
        {"canceled", [](ApplyReport& r) { r.AddCanceled(); }, 1, 1},
        {"a start type the row cannot take", [](ApplyReport& r) { r.AddCannotApply(L"c", L"系统"); }, 1, 1},
        {"a withheld change beats a change",
         [](ApplyReport& r) {
             r.AddChanged(L"b", L"手动  ", L"自动");
             r.AddWithheld(L"RpcSs", L"自动  ", L"禁用", SystemNeed::EssentialService);
         },
         1, 1},
        {"a service this machine lacks", [](ApplyReport& r) { r.AddNotOnMachine(L"Old"); }, 3, 0},
        {"an error beats a service this machine lacks",
         [](ApplyReport& r) {
             r.AddNotOnMachine(L"Old");
             r.AddNotRecognised(L"c", L"未知");
         },
         1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApplyReport report(ApplyReportMode::Preview);
        c.fill(report);
        EXPECT_EQ(report.CheckExitCode(), c.exitCode);
        ApplyReport applied(ApplyReportMode::Apply);
        c.fill(applied);
        EXPECT_EQ(applied.ApplyExitCode(), c.applyExitCode);
    }
}

TEST(ProfileRules, UnreadableProfileLineIsOneLineWithTheSystemText) {
    const std::wstring line = UnreadableProfileLine(L"C:\\p\\Configurations\\typo.ini", 2);
    EXPECT_EQ(line, L"无法读取配置文件: C:\\p\\Configurations\\typo.ini (" + SvcErrorLine(2) + L" = 2)");
    EXPECT_EQ(line.find_first_of(L"\r\n"), std::wstring::npos);
}

TEST(ProfileRules, UndoPointNames) {
    const LocalTime at{2024, 3, 5, 7, 8, 9};
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\p\\Configurations\\Work.ini", L"撤销点 2024-03-05 070809 (应用 Work).ini"},
        {L"Work.INI", L"撤销点 2024-03-05 070809 (应用 Work).ini"},
        {L"abc", L"撤销点 2024-03-05 070809 (应用 abc).ini"},
        {L"x.ini.bak", L"撤销点 2024-03-05 070809 (应用 x.ini.bak).ini"},
        {L"sub/b.ini", L"撤销点 2024-03-05 070809 (应用 b).ini"},
        {L"\"q\".ini", L"撤销点 2024-03-05 070809 (应用 q).ini"},
        {L"a:b*c?d<e>f|g.ini", L"撤销点 2024-03-05 070809 (应用 abcdefg).ini"},
        {L"tab\there.ini", L"撤销点 2024-03-05 070809 (应用 tabhere).ini"},
        {L"服务 配置.ini", L"撤销点 2024-03-05 070809 (应用 服务 配置).ini"},
    };
    for (const auto& [applied, name] : cases) {
        SCOPED_TRACE(testing::PrintToString(applied));
        EXPECT_EQ(UndoPointName(at, applied), name);
        EXPECT_TRUE(IsUndoPointName(name));
    }
    EXPECT_EQ(UndoPointName({2024, 12, 31, 23, 59, 58}, L"a.ini"), L"撤销点 2024-12-31 235958 (应用 a).ini");
    EXPECT_LE(UndoPointName(at, std::wstring(400, L'n')).size(), 255u);
    const wchar_t* notPoints[] = {L"Work.ini", L"撤销点 2024-03-05 070809 (应用 a).txt", L"撤销点 2024-03-05 07080 (应用 a).ini",
                                  L"撤销点 2024-03-05T070809 (应用 a).ini", L"撤销点 2024-03-05 070809 a.ini"};
    for (const wchar_t* name : notPoints) EXPECT_FALSE(IsUndoPointName(name)) << testing::PrintToString(name);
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
        {L"/q load=\"b c.ini\" ", std::nullopt, L"b c.ini", true},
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
}

// Scripts, PowerShell, the Task Scheduler and cmd quote a name with blanks,
// around the whole argument or around the name: no quote is part of the
// name, nor are the blanks the quoting leaves at its ends.
TEST(ProfileRules, QuotedNamesOnTheCommandLine) {
    const std::wstring undo = L"撤销点 2026-12-16 163957 (应用 a.ini).ini";
    struct Case {
        std::wstring line;
        std::optional<std::wstring> save, load;
    };
    const Case cases[] = {
        {L"\"Load=" + undo + L"\"", std::nullopt, undo},
        {L"Load=\"" + undo + L"\"", std::nullopt, undo},
        {L"Load=a b.ini", std::nullopt, L"a b.ini"},
        {L"Load=\"a b.ini\"", std::nullopt, L"a b.ini"},
        {L"\"Load=a b.ini\"", std::nullopt, L"a b.ini"},
        {L"/q LOAD= \" a b.ini \"  ", std::nullopt, L"a b.ini"},
        {L"Load=a\"\"b.ini", std::nullopt, L"ab.ini"},
        {L"Load=\"a.ini\" /x", std::nullopt, L"a.ini /x"},
        {L"\"Save=a b.ini\" \"Load=c d.ini\"", L"a b.ini", L"c d.ini"},
        {L"Save=\"a b.ini\" Load=\"c d.ini\"", L"a b.ini", L"c d.ini"},
        {L"\"Load=c d.ini\" \"Save=a b.ini\"", L"a b.ini", L"c d.ini"},
        {L"Save=a b.ini   Load=c d.ini", L"a b.ini", L"c d.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.line));
        const auto request = ParseCommandLine(c.line);
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(request->save, c.save);
        EXPECT_EQ(request->load, c.load);
    }
    // Nothing left of a name is no name.
    for (const wchar_t* line : {L"Load=\"\"", L"\"Load=\"", L"Load=\" \"  ", L"\"Save=\" \"Load=b.ini\"",
                                L"Save=a.ini Load=\"\""}) {
        EXPECT_FALSE(ParseCommandLine(line).has_value()) << testing::PrintToString(line);
    }
    const std::pair<const wchar_t*, std::optional<std::wstring>> alone[] = {
        {L"\"Check=a b.ini\"", L"a b.ini"}, {L"Check=\" a b.ini \"", L"a b.ini"}, {L"Check=\"\"", std::nullopt},
        {L"\"Check= \"", std::nullopt},
    };
    for (const auto& [line, name] : alone) {
        SCOPED_TRACE(testing::PrintToString(line));
        EXPECT_EQ(ParseCheckRequest(line), name);
        std::wstring exportLine = line;
        exportLine.replace(exportLine.find(L"Check="), 6, L"Export=");
        EXPECT_EQ(ParseExportRequest(exportLine), name);
    }
}

// The line that applies a profile reaches the program as one argument and
// names that profile, whatever blanks and brackets its name holds.
TEST(ProfileRules, CommandLineThatAppliesAProfile) {
    EXPECT_EQ(LoadCommandLine(L"撤销点 2026-12-16 163957 (应用 a).ini"),
              L"varnicle.exe \"Load=撤销点 2026-12-16 163957 (应用 a).ini\"");
    const wchar_t* names[] = {L"a.ini", L"撤销点 2026-12-16 163957 (应用 a.ini).ini", L"x & y; z.ini",
                              L"Load=b.ini", L"100% [test].ini"};
    for (const wchar_t* name : names) {
        SCOPED_TRACE(testing::PrintToString(name));
        const std::wstring line = LoadCommandLine(name);
        int count = 0;
        const std::unique_ptr<wchar_t*, decltype(&LocalFree)> argv(CommandLineToArgvW(line.c_str(), &count),
                                                                    &LocalFree);
        ASSERT_TRUE(argv);
        ASSERT_EQ(count, 2);
        EXPECT_EQ(std::wstring(argv.get()[1]), L"Load=" + std::wstring(name));
        const auto request = ParseCommandLine(ArgumentsOf(line));
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(request->load, name);
        EXPECT_FALSE(request->save.has_value());
    }
}

// Check= is a request only on a line without Save= and Load=; there
// ParseCommandLine still refuses it, and lines with Save=/Load= keep their
// meaning with "Check=" as part of the names.
TEST(ProfileRules, CheckCommandLines) {
    const std::pair<const wchar_t*, std::optional<std::wstring>> checks[] = {
        {L"Check=a.ini", L"a.ini"},
        {L"check=a.ini", L"a.ini"},
        {L"CHECK=a b.ini /x", L"a b.ini /x"},
        {L"/q Check=\"b.ini\" ", L"b.ini"},
        {L"Check=a Check=b", L"a Check=b"},
        {L"Check=", std::nullopt},
        {L"Check a.ini", std::nullopt},
        {L"Save=a Check=b", std::nullopt},
        {L"Check=b Load=a", std::nullopt},
        {L"", std::nullopt},
    };
    for (const auto& [line, name] : checks) {
        SCOPED_TRACE(testing::PrintToString(line));
        EXPECT_EQ(ParseCheckRequest(line), name);
    }
    EXPECT_FALSE(ParseCommandLine(L"Check=a.ini").has_value());
    const auto save = ParseCommandLine(L"Save=a Check=b");
    ASSERT_TRUE(save.has_value());
    EXPECT_EQ(save->save, L"a Check=b");
    const auto both = ParseCommandLine(L"Check=b Load=a");
    ASSERT_TRUE(both.has_value());
    EXPECT_EQ(both->load, L"a");
    EXPECT_FALSE(both->save.has_value());

    const std::wstring usage = CommandLineUsageText();
    for (const wchar_t* part : {L"Save=", L"Load=", L"Check=", L"Export=", L"0  ", L"1  ", L"2  ", L"3  "})
        EXPECT_NE(usage.find(part), std::wstring::npos) << testing::PrintToString(part);
}

// Export= stands alone as Check= does: with Check= on the same line neither
// is a request; on a line with Save=/Load= it is part of their names.
TEST(ProfileRules, ExportCommandLines) {
    struct Case {
        const wchar_t* line;
        std::optional<std::wstring> exported, checked;
    };
    const Case cases[] = {
        {L"Export=a.ini", L"a.ini", std::nullopt},
        {L"export=a b.ini /x", L"a b.ini /x", std::nullopt},
        {L"EXPORT=\"q.ini\" ", L"q.ini", std::nullopt},
        {L"Export=a Export=b", L"a Export=b", std::nullopt},
        {L"Export=", std::nullopt, std::nullopt},
        {L"Export a.ini", std::nullopt, std::nullopt},
        {L"Export=a Check=b", std::nullopt, std::nullopt},
        {L"Check=b Export=a", std::nullopt, std::nullopt},
        {L"Save=a Export=b", std::nullopt, std::nullopt},
        {L"Export=b Load=a", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.line));
        EXPECT_EQ(ParseExportRequest(c.line), c.exported);
        EXPECT_EQ(ParseCheckRequest(c.line), c.checked);
    }
    EXPECT_FALSE(ParseCommandLine(L"Export=a.ini").has_value());
    const auto save = ParseCommandLine(L"Save=a Export=b");
    ASSERT_TRUE(save.has_value());
    EXPECT_EQ(save->save, L"a Export=b");
    const auto load = ParseCommandLine(L"Export=b Load=a");
    ASSERT_TRUE(load.has_value());
    EXPECT_EQ(load->load, L"a");
}

TEST(ProfileRules, HeaderTexts) {
    EXPECT_EQ(ProfileDate({2010, 5, 17, 9, 30, 0}), L"05-17-2010");
    EXPECT_EQ(ProfileTime({2010, 5, 17, 9, 30, 0}), L"09:30:00");
    EXPECT_EQ(ProfileTime({2010, 12, 1, 23, 5, 9}), L"23:05:09");
    EXPECT_EQ(ProfileSummaryText(L"05-17-2010", L"09:30:00", L"2", L"全部服务 - 全部状态"),
              L"日期: 05-17-2010时间: 09:30:00数量: 2 属性: 全部服务 - 全部状态");
    EXPECT_EQ(ProfileSummaryText(L"N/A", L"N/A", L"N/A", L""), L"日期: N/A时间: N/A数量: N/A");
}
