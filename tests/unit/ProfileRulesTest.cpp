// The pure rules of profiles: start-type words, the per-row decision, the
// report text, save names, the bar step, the command line, the summary.
#include "platform/SystemErrors.h"
#include "platform/Win32Environment.h"
#include "profiles/ApplyReport.h"
#include "profiles/CommandLine.h"
#include "profiles/ProfileEncoding.h"
#include "profiles/ProfileFormat.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileSummary.h"
#include "profiles/ProgressSteps.h"
#include "profiles/StartTypeTable.h"
#include "profiles/UndoPoints.h"
#include "service/NTServiceControl.h"
#include "service/SvcCodes.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <memory>

using namespace varnicle;

// A profile's word for a start type becomes its Win32 number, 0 (boot) to 4 (disabled), from
// either the Chinese or the English word. Letter case and trailing blanks are ignored, since
// stored cells are padded, but a leading blank is not: "自动  " gives 2, " 自动" gives nothing. A
// digit, a shortened word such as "auto", and an empty text give nullopt, so they cannot be
// mistaken for boot, whose code is 0.
TEST(ProfileRules, StartTypeWords) {
    const std::pair<const wchar_t*, std::optional<std::int32_t>> cases[] = {
        {L"引导  ", 0}, {L"系统", 1}, {L"自动  ", 2}, {L"自动", 2}, {L"automatic", 2}, {L"Automatic", 2},
        {L"AUTOMATIC   ", 2}, {L"手动  ", 3}, {L"Manual", 3}, {L"禁用  ", 4}, {L"DISABLED", 4}, {L"boot", 0},
        {L"System ", 1}, {L"未知  ", std::nullopt}, {L"0", std::nullopt}, {L"", std::nullopt},
        {L" 自动", std::nullopt}, {L"auto", std::nullopt},
    };
    // The text is added to the message because the rows share one assertion, which alone would not
    // say which row failed.
    for (const auto& [text, code] : cases) EXPECT_EQ(StartTypeFromProfile(text), code) << testing::PrintToString(text);
}

// The stored word and the current cell are compared as text before the word's meaning counts. "未知"
// against "未知  " is therefore a match although it names no start type, while "Automatic" against
// "自动  " is a change to 2 although both words mean automatic.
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
        // The code is compared here just for changes; the test with service kinds below also pins
        // the -1 of the other outcomes.
        if (c.action == ApplyAction::Change) {
            EXPECT_EQ(decision.startType, c.code);
        }
    }
    // The stored description comes first and the row's current one second. Letter case does not
    // matter, and a stored "0" is ordinary text that describes a row reading "0", not a wildcard.
    EXPECT_TRUE(DescribedBy(L"alpha EXAMPLE service", L"Alpha example service"));
    EXPECT_FALSE(DescribedBy(L"0", L"Alpha example service"));
    EXPECT_TRUE(DescribedBy(L"0", L"0"));
    // A text GBK cannot hold was stored with '?' in its place.
    EXPECT_TRUE(DescribedBy(L"Café ?", L"Café 한"));
    // The '?' is the same on both sides here, so the accent alone makes the mismatch: GBK can hold
    // é, which means a stored é was not a replacement and has to be compared as it stands.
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
        // Holds the expected startType for every outcome: -1 when no start type was read or the
        // row already matches, otherwise the code of the stored word, even when the row cannot
        // take it.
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
        // The code survives a refusal. "引导  " on a Win32 service is NotRecognised with code 0,
        // whereas "未知  " is NotRecognised with -1.
        EXPECT_EQ(decision.startType, c.code);
        // CannotApply() separates the two reasons behind NotRecognised: a word that was understood
        // but does not suit the row (code 0 or 1) and a word that means nothing (-1). Code 0 is a
        // real start type, so the test has to be for >= 0 and not for non-zero.
        EXPECT_EQ(decision.CannotApply(), c.action == ApplyAction::NotRecognised && c.code >= 0);
    }
    // Without the row's kind, today's callers keep today's answer.
    EXPECT_EQ(DecideStartType(L"引导  ", L"自动  ").action, ApplyAction::Change);
}

// The number before the slash counts rows that were dealt with, here one changed and one matched,
// giving 2. The missing row has a list of its own and adds nothing to that number.
TEST(ProfileRules, ReportOfTheWorkedExample) {
    ApplyReport report;
    report.AddChanged(L"AlphaSvc", L"手动  ", L"自动  ");
    report.AddMatched(L"BetaDrv", L"禁用  ");
    report.AddMissing(L"Gamma example");
    // The total is passed as text and printed as given, which lets other tests pass "N/A". In a
    // change line the old state keeps its padding and the new one loses it: "手动  " followed by "
    // To " leaves three blanks, while "自动  " ends right after the word. A matched state keeps its
    // padding too.
    EXPECT_EQ(report.Text(L"2"),
              L"建立: 2/2\r\n\r\n错误: 0\r\n\r\n\r\n设置: 1\r\n\r\nAlphaSvc / Changed State - 手动   To 自动\r\n\r\n"
              L"无法设置: 1\r\n\r\nBetaDrv / Matched Current State - 禁用  \r\n\r\n无法建立: 1\r\n\r\nGamma example\r\n");
    EXPECT_EQ(report.Errors(), 0);
    // The summary names four counts here; those for withheld changes and for services absent from
    // the machine appear when such entries exist, as a later test shows.
    EXPECT_EQ(report.Summary(), L"已更改 1 个, 已相同 1 个, 错误 0 个, 未包含 1 个");
}

// A cancel is an error but not a row: two failed rows and one cancel give 3 errors, yet the first
// line still reads 2. An unrecognised word is reported trimmed and in lower case, so "UnKnown  "
// becomes "unknown".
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
    // A preview changes nothing, so a failed change has no place in it. Both AddFailed overloads,
    // by text and by code, leave no trace in Preview mode: D is in no list, and the counts stay at
    // 3 rows and 1 error.
    preview.AddFailed(L"D", L"not in a preview");
    preview.AddFailed(L"D", 5);
    preview.AddMissing(L"Gamma example");
    EXPECT_EQ(preview.Text(L"2"),
              L"建立: 3/2\r\n\r\n错误: 1\r\n\r\nC / Start Type Not Recognized: x\r\n\r\n设置: 1\r\n\r\n"
              L"AlphaSvc / Would Change State - 手动   To 自动\r\n\r\n"
              L"无法设置: 1\r\n\r\nBetaDrv / Matched Current State - 禁用  \r\n\r\n无法建立: 1\r\n\r\nGamma example\r\n");

    ApplyReport applied;
    applied.AddChanged(L"AlphaSvc", L"手动  ", L"自动  ");
    // The undo point is set after a row was added and still opens the report, so its place in the
    // text does not depend on the order of calls.
    applied.SetUndoPoint(L"撤销点 2024-03-05 070809 (应用 Work).ini");
    // The undo command is given in two forms because a quoted path alone is just a string to
    // PowerShell; the & operator runs it. Each form quotes the program and the whole Load=
    // argument separately, as both may hold blanks.
    EXPECT_EQ(applied.Text(L"1"),
              L"撤销点: 撤销点 2024-03-05 070809 (应用 Work).ini\r\n"
              L"撤销命令: \"" + ProgramPath() + L"\" \"Load=撤销点 2024-03-05 070809 (应用 Work).ini\"\r\n"
              L"撤销命令 (PowerShell): & '" + ProgramPath() + L"' 'Load=撤销点 2024-03-05 070809 (应用 Work).ini'\r\n\r\n"
              L"建立: 1/1\r\n\r\n错误: 0\r\n\r\n\r\n设置: 1\r\n\r\nAlphaSvc / Changed State - 手动   To 自动\r\n\r\n"
              L"无法设置: 0\r\n\r\n\r\n无法建立: 0\r\n\r\n");
}

// A failed change keeps the error text as the system gives it, closing
// line break included; by code it is the system's own text.
TEST(ProfileRules, FailedChangeKeepsTheSystemTextWhole) {
    const std::wstring systemText = SystemErrorText(5);
    // The rest of the test rests on this closing line break: without it, the expected text could
    // not tell a report that keeps the break from one that trims it.
    ASSERT_EQ(systemText.substr(systemText.size() - 2), L"\r\n");
    ApplyReport byText, byCode;
    byText.AddFailed(L"B", systemText);
    byCode.AddFailed(L"B", 5);
    // Three line breaks follow the words of the message: the system's own, the one that ends the
    // entry and the one that closes the list. Trimming the message would remove the first.
    const std::wstring expected = L"建立: 1/N/A\r\n\r\n错误: 1\r\n\r\nB / " + systemText +
                                  L"\r\n\r\n设置: 0\r\n\r\n\r\n无法设置: 0\r\n\r\n\r\n无法建立: 0\r\n\r\n";
    EXPECT_EQ(byText.Text(L"N/A"), expected);
    EXPECT_EQ(byCode.Text(L"N/A"), expected);
}

// A start type a row cannot take is an error of its own; a change the
// system needs withheld and the profile's entries for services this machine
// lacks each get a list of their own, shown only when they hold something.
TEST(ProfileRules, ReportOfWithheldNotApplicableAndAbsentEntries) {
    // Both modes give the same report text here, because no entry is a plain change, the one kind
    // whose wording depends on the mode. The summary's first word does differ.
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
        // The 5 is one start type that cannot apply, three withheld changes and one match. The
        // missing row and the two services absent from this machine are left out, since no row was
        // dealt with for them.
        EXPECT_EQ(report.Text(L"7"),
                  L"建立: 5/7\r\n\r\n错误: 1\r\n\r\nSpooler / Start Type Cannot Apply - 引导\r\n\r\n"
                  L"为保护系统未更改: 3\r\n\r\n"
                  L"RpcSs / Change Withheld - 自动   To 禁用 (系统必需的服务)\r\n"
                  L"disk / Change Withheld - 引导   To Manual (系统启动时加载的驱动)\r\n"
                  L"Crit / Change Withheld - 自动   To 手动 (错误控制为关键性错误)\r\n\r\n"
                  L"设置: 0\r\n\r\n\r\n无法设置: 1\r\n\r\nBetaDrv / Matched Current State - 禁用  \r\n\r\n"
                  L"无法建立: 1\r\n\r\nGamma example\r\n\r\n本机不存在: 2\r\n\r\nOldSvc\r\n老服务\r\n");
        // Withheld changes have a count of their own and do not raise Errors(), although they do
        // turn the exit code to 1, as the exit code cases show.
        EXPECT_EQ(report.Errors(), 1);
        EXPECT_EQ(report.Withheld(), 3);
        EXPECT_EQ(report.NotOnMachine(), 2);
        EXPECT_EQ(report.Summary(), std::wstring(mode == ApplyReportMode::Preview ? L"将更改" : L"已更改") +
                                        L" 0 个, 已相同 1 个, 错误 1 个, 未包含 1 个, 为保护系统未更改 3 个, 本机不存在 2 个");
    }
}

// A check gives 0 when the machine already agrees, 3 when it differs and 1 when an error or a
// withheld change is present; 1 wins over 3. An apply has no use for 3: a change that was made is
// success, so the same rows give 0 or 1.
TEST(ProfileRules, CheckExitCodes) {
    struct Case {
        const char* name;
        // A lambda without captures converts to this plain function pointer, so one recipe can
        // fill two separate reports, one for each mode.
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
        // A service the profile lists but the machine lacks is a difference to a check (3), yet no
        // failure of an apply (0), as there is nothing to change.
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
    EXPECT_EQ(line, L"无法读取配置文件: C:\\p\\Configurations\\typo.ini (" + SystemErrorLine(2) + L" = 2)");
    // The system's text may close with a line break, as the test of failed changes asserts for
    // code 5; here it has to be gone so that the message stays one line in a log.
    EXPECT_EQ(line.find_first_of(L"\r\n"), std::wstring::npos);
}

// A failure names the operation, the path and the system's text.
TEST(ProfileRules, FileFailureLines) {
    const std::wstring path = L"C:\\p\\Configurations\\x.ini";
    // The expected text is taken from the system, so the test holds in whatever language Windows
    // speaks. The closing line break is cut off because the code, " = 5", follows on the same
    // line.
    std::wstring denied = SystemErrorText(ERROR_ACCESS_DENIED);
    while (!denied.empty() && (denied.back() == L'\n' || denied.back() == L'\r')) denied.pop_back();
    EXPECT_EQ(UnwritableFileLine(path, ERROR_ACCESS_DENIED), L"无法写入文件: " + path + L" (" + denied + L" = 5)");
    // kUndecodableProfile is the program's own code, so its words come from
    // kUndecodableProfileText instead of the system, in the same layout of path, reason and
    // number.
    EXPECT_EQ(UnreadableProfileLine(path, kUndecodableProfile),
              L"无法读取配置文件: " + path + L" (" + kUndecodableProfileText + L" = " +
                  std::to_wstring(kUndecodableProfile) + L")");
}

// What a script's log is told of a failed apply: why it failed, not the
// whole report again.
TEST(ProfileRules, ReportFailureLines) {
    // One entry of each sort that matters is mixed in: an error and a withheld change have to
    // reach the log, while the undo point, the plain change and the missing row have to stay out.
    ApplyReport mixed;
    mixed.SetUndoPoint(L"撤销点 2024-03-05 070809 (应用 a).ini");
    mixed.AddNotRecognised(L"Odd", L"未知  ");
    mixed.AddWithheld(L"RpcSs", L"自动  ", L"禁用  ", SystemNeed::EssentialService);
    mixed.AddChanged(L"Plain", L"手动  ", L"禁用  ");
    mixed.AddMissing(L"Gamma example");
    // The function works on the finished text of a report, not on the ApplyReport, so it depends
    // on the headings that Text() writes. Changing those headings means changing both.
    const std::wstring lines = ReportFailureLines(mixed.Text(L"4"));
    // rfind with position 0 looks at the start of the string alone, so this asks whether the
    // result begins with the error list.
    EXPECT_EQ(lines.rfind(L"错误: 1\r\n", 0), 0u) << testing::PrintToString(lines);
    for (const wchar_t* part : {L"Odd / Start Type Not Recognized: 未知", L"为保护系统未更改: 1", L"RpcSs / Change Withheld"})
        EXPECT_NE(lines.find(part), std::wstring::npos) << part;
    // "设置: " is also the end of the heading "无法设置: ", so this one entry rules out both lists. The
    // triple line break makes sure that no gap is left where lists were taken out.
    for (const wchar_t* part : {L"撤销点", L"设置: ", L"Plain", L"Gamma", L"\r\n\r\n\r\n"})
        EXPECT_EQ(lines.find(part), std::wstring::npos) << part;
    // The closing line break is dropped.
    EXPECT_NE(lines.back(), L'\n');

    ApplyReport withheld;
    withheld.AddWithheld(L"RpcSs", L"自动  ", L"禁用  ", SystemNeed::EssentialService);
    // With no errors the empty error list is left out as well, and the withheld list comes first.
    EXPECT_EQ(ReportFailureLines(withheld.Text(L"1")).rfind(L"为保护系统未更改: 1\r\n", 0), 0u);

    ApplyReport fine;
    fine.AddChanged(L"Plain", L"手动  ", L"禁用  ");
    // A successful apply gives an empty text, which tells the caller that there is nothing to log.
    EXPECT_EQ(ReportFailureLines(fine.Text(L"1")), L"");

    const std::wstring unreadable = UnreadableProfileLine(L"C:\\p\\x.ini", ERROR_FILE_NOT_FOUND);
    // A text that is no report, such as the line for an unreadable profile, comes back whole
    // except for its closing line break.
    EXPECT_EQ(ReportFailureLines(unreadable + L"\r\n"), unreadable);
}

// The name is built from the last part of the path, without its .ini in either letter case, and
// with characters that file names or shells treat specially removed. "x $(calc).ini" loses just
// the $ and keeps the brackets. Brackets may thus occur inside the name, so taking an older undo
// name apart has to find the outer pair, as with "a (1)".
TEST(ProfileRules, UndoPointNames) {
    // Month, day, hour, minute and second have one digit each, to show the zero padding: 7, 8, 9
    // becomes 070809. The time has no colons because Windows does not allow them in file names.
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
        // Nothing a shell acts on inside quotes when the undo command is pasted.
        {L"u%USERNAME%.ini", L"撤销点 2024-03-05 070809 (应用 uUSERNAME).ini"},
        {L"x $(calc).ini", L"撤销点 2024-03-05 070809 (应用 x (calc)).ini"},
        {L"a!b!^&|c.ini", L"撤销点 2024-03-05 070809 (应用 abc).ini"},
        {L"q`whoami`.ini", L"撤销点 2024-03-05 070809 (应用 qwhoami).ini"},
        {L"it's \u2018x\u2019 \u201Cy\u201D.ini", L"撤销点 2024-03-05 070809 (应用 its x y).ini"},
        {L"服务 配置.ini", L"撤销点 2024-03-05 070809 (应用 服务 配置).ini"},
        // An undo of an undo is named after the profile first applied, once.
        {L"撤销点 2024-01-02 030405 (应用 Work).ini", L"撤销点 2024-03-05 070809 (应用 Work).ini"},
        {L"C:\\p\\撤销点 2024-01-02 030405 (应用 Work) (12).ini", L"撤销点 2024-03-05 070809 (应用 Work).ini"},
        {L"撤销点 2024-01-02 030405 (应用 撤销点 2023-01-02 030405 (应用 a (1))).ini",
         L"撤销点 2024-03-05 070809 (应用 a (1)).ini"},
    };
    for (const auto& [applied, name] : cases) {
        SCOPED_TRACE(testing::PrintToString(applied));
        EXPECT_EQ(UndoPointName(at, applied), name);
        // Names that are built have to be recognised again, since unwrapping an undo of an undo
        // depends on telling such a name from an ordinary one.
        EXPECT_TRUE(IsUndoPointName(name));
    }
    EXPECT_EQ(UndoPointName({2024, 12, 31, 23, 59, 58}, L"a.ini"), L"撤销点 2024-12-31 235958 (应用 a).ini");
    // The second point of one name within one second.
    EXPECT_EQ(UndoPointName(at, L"a.ini", 2), L"撤销点 2024-03-05 070809 (应用 a) (2).ini");
    EXPECT_TRUE(IsUndoPointName(UndoPointName(at, L"a.ini", 12)));
    // 255 characters is the limit for one part of a path, and the prefix and the closing bracket
    // count towards it, so a profile name of 400 characters has to be shortened.
    EXPECT_LE(UndoPointName(at, std::wstring(400, L'n')).size(), 255u);
    // Each name misses the pattern in one place: no prefix, another extension, a time of five
    // digits, a T in place of the blank, or no brackets around the profile.
    const wchar_t* notPoints[] = {L"Work.ini", L"撤销点 2024-03-05 070809 (应用 a).txt", L"撤销点 2024-03-05 07080 (应用 a).ini",
                                  L"撤销点 2024-03-05T070809 (应用 a).ini", L"撤销点 2024-03-05 070809 a.ini"};
    for (const wchar_t* name : notPoints) EXPECT_FALSE(IsUndoPointName(name)) << testing::PrintToString(name);
}

// An empty name falls back to the default file, and .ini is added unless the name already ends
// with it in whatever letter case. The dot counts, so "ini" becomes "ini.ini", and "x.ini.bak"
// gets a second .ini because its first one is not at the end.
TEST(ProfileRules, SaveNames) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"", L"CurrentConfiguration.ini"}, {L"abc", L"abc.ini"}, {L"ABC.INI", L"ABC.INI"},
        {L"x.ini.bak", L"x.ini.bak.ini"},   {L"a.Ini", L"a.Ini"}, {L"ini", L"ini.ini"},
    };
    for (auto [typed, name] : cases) EXPECT_EQ(SaveNameFor(typed), name) << testing::PrintToString(typed);
    EXPECT_EQ(FileNameOf(L"C:\\p\\Configurations\\a.ini"), L"a.ini");
    EXPECT_EQ(FileNameOf(L"a.ini"), L"a.ini");
}

// The step is the bar's range divided by the rows, rounded to the nearest whole number, with
// halves going to the even one: 3600 / 7 = 514.29 gives 514 and 3600 / 2400 = 1.5 gives 2. No rows
// or a single row give 0. So do more rows than the range holds: 3600 / 3601 would round to 1, but
// the expected step is 0.
TEST(ProfileRules, BarSteps) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 1800}, {7, 514}, {12, 300}, {3601, 0}, {3600, 1},
                                         {16, 225}, {4, 900}, {2400, 2}, {2880, 1}, {1440, 2}, {1600, 2}};
    for (auto [rows, step] : cases) EXPECT_EQ(BarStep(rows, 3600), step) << rows;
    EXPECT_EQ(BarStep(4, 10), 2);   // 2.5 rounds to the even 2
    EXPECT_EQ(BarStep(4, 14), 4);   // 3.5 rounds to the even 4
}

// A keyword counts where an argument begins with it (after a quote that
// opens the argument); everything up to the next such argument is its name.
TEST(ProfileRules, CommandLineKeywords) {
    using Name = std::optional<std::wstring>;
    constexpr std::nullopt_t none = std::nullopt;
    struct Case {
        const wchar_t* line;
        Name save, load, check, exported;
    };
    // All four names are compared for every line, so a keyword that leaks into the wrong name
    // fails too. Text ahead of the first keyword, such as "/q", is skipped, while text after a
    // name belongs to it: "Load=a.ini /x" asks for the file "a.ini /x".
    const Case understood[] = {
        {L"Save=a.ini", L"a.ini", none, none, none},
        {L"save=a.ini", L"a.ini", none, none, none},
        {L"SAVE=a.ini", L"a.ini", none, none, none},
        {L"Save=abc", L"abc", none, none, none},
        {L"Load=a.ini /x", none, L"a.ini /x", none, none},
        {L"Load=a b.ini", none, L"a b.ini", none, none},
        {L"/q load=\"b c.ini\" ", none, L"b c.ini", none, none},
        {L"Save=a.ini Load=b.ini", L"a.ini", L"b.ini", none, none},
        {L"Load=b.ini Save=a b.ini", L"a b.ini", L"b.ini", none, none},
        {L"Load=a.ini\tSave=b.ini", L"b.ini", L"a.ini", none, none},
        // A keyword inside an argument is part of the name.
        {L"Check=autoload=x.ini", none, none, L"autoload=x.ini", none},
        {L"check=autosave=k.ini", none, none, L"autosave=k.ini", none},
        {L"Load=xLoad=y.ini", none, L"xLoad=y.ini", none, none},
        {L"Load=a,Save=b.ini", none, L"a,Save=b.ini", none, none},
        {L"Load=\"a Save=b.ini\"", none, L"a Save=b.ini", none, none},
        {L"Save=\"x Check=y\"", L"x Check=y", none, none, none},
        {L"CHECK=a b.ini /x", none, none, L"a b.ini /x", none},
        {L"/q Check=\"b.ini\" ", none, none, L"b.ini", none},
        {L"export=a b.ini /x", none, none, none, L"a b.ini /x"},
        {L"EXPORT=\"q.ini\" ", none, none, none, L"q.ini"},
    };
    for (const Case& c : understood) {
        SCOPED_TRACE(testing::PrintToString(c.line));
        const auto request = ParseCommandLine(c.line);
        // ASSERT rather than EXPECT, because the lines below read through the optional and an
        // empty one must not be dereferenced.
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(request->save, c.save);
        EXPECT_EQ(request->load, c.load);
        EXPECT_EQ(request->check, c.check);
        EXPECT_EQ(request->exported, c.exported);
    }
    // One bad part refuses the whole line instead of running the rest. "Save= Load=b" gives no
    // request at all, although its Load= is complete, and "Save=a save=b" counts as a repeat
    // despite the letter case.
    const wchar_t* notUnderstood[] = {
        L"", L"/help", L"Save a.ini", L"Load=", L"Save=", L"Save= Load=b", L"Check=", L"Export=",
        // Check= and Export= stand alone.
        L"Check=x Load=y", L"Load=y Check=x", L"Save=a Check=b", L"Export=a Check=b", L"Check=b Export=a",
        L"Save=a Export=b", L"Export=b Load=a", L"\"Check=x\" \"Load=y\"",
        // One keyword, one name.
        L"Check=a Check=b", L"Export=a Export=b", L"Load=a Load=b", L"Save=a save=b",
    };
    for (const wchar_t* line : notUnderstood)
        EXPECT_FALSE(ParseCommandLine(line).has_value()) << testing::PrintToString(line);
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
    // Quotes are taken out wherever they stand, so a\"\"b.ini becomes ab.ini, and blanks are
    // trimmed at the ends but kept inside: \" a b.ini \" becomes "a b.ini". The undo name is tried
    // in both ways of quoting because it holds blanks and brackets.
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
                                L"Save=a.ini Load=\"\"", L"Check=\"\"", L"\"Check= \"", L"\"Export=\""}) {
        EXPECT_FALSE(ParseCommandLine(line).has_value()) << testing::PrintToString(line);
    }
    // Check= follows the same quoting rule as Load= and Save=.
    const auto check = ParseCommandLine(L"Check=\" a b.ini \"");
    ASSERT_TRUE(check.has_value());
    EXPECT_EQ(check->check, L"a b.ini");
}

// The line that applies a profile names the program by its full path and
// reaches it as two arguments from any folder, whatever blanks and brackets
// the path and the name hold.
TEST(ProfileRules, CommandLineThatAppliesAProfile) {
    const std::wstring program = L"C:\\Program Files (x86)\\工具 v2\\varnicle.exe";
    EXPECT_EQ(LoadCommandLine(program, L"撤销点 2026-12-16 163957 (应用 a).ini"),
              L"\"C:\\Program Files (x86)\\工具 v2\\varnicle.exe\" \"Load=撤销点 2026-12-16 163957 (应用 a).ini\"");
    const wchar_t* names[] = {L"a.ini", L"撤销点 2026-12-16 163957 (应用 a.ini).ini", L"x & y; z.ini",
                              L"Load=b.ini", L"100% [test].ini", L"撤销点 2026-12-16 163957 (应用 a) (2).ini"};
    for (const wchar_t* name : names) {
        SCOPED_TRACE(testing::PrintToString(name));
        // The line goes through two readers: Windows' own splitting, which has to give exactly the
        // program and one argument, and this program's parser, which has to give the name back
        // unchanged.
        const std::wstring line = LoadCommandLine(program, name);
        int count = 0;
        // CommandLineToArgvW returns one block for the array and its strings, which the caller
        // frees with LocalFree; the unique_ptr does so even when an ASSERT leaves the test early.
        const std::unique_ptr<wchar_t*, decltype(&LocalFree)> argv(CommandLineToArgvW(line.c_str(), &count),
                                                                    &LocalFree);
        ASSERT_TRUE(argv);
        ASSERT_EQ(count, 2);
        EXPECT_EQ(std::wstring(argv.get()[0]), program);
        EXPECT_EQ(std::wstring(argv.get()[1]), L"Load=" + std::wstring(name));
        // ArgumentsOf takes the program's path off the front, so the parser sees the arguments
        // alone. For the name "Load=b.ini" the argument is "Load=Load=b.ini", and the second
        // keyword stays part of the name because it does not begin an argument.
        const auto request = ParseCommandLine(ArgumentsOf(line));
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(request->load, name);
        EXPECT_FALSE(request->save.has_value());
    }
    // This program's own line names this program.
    EXPECT_EQ(LoadCommandLine(L"a.ini"), LoadCommandLine(ProgramPath(), L"a.ini"));
    const std::wstring self = ProgramPath();
    // A colon and backslash at position 1 mean a drive letter and a full path, which the undo
    // command needs to work from another folder.
    EXPECT_EQ(self.find(L":\\"), 1u) << testing::PrintToString(self);
    EXPECT_TRUE(EndsWithIgnoringCase(self, L".exe")) << testing::PrintToString(self);

    const std::wstring usage = CommandLineUsageText();
    for (const wchar_t* part : {L"Save=", L"Load=", L"Check=", L"Export=", L"0  ", L"1  ", L"2  ", L"3  "})
        EXPECT_NE(usage.find(part), std::wstring::npos) << testing::PrintToString(part);
}

// A name appended to the profile folder names a file in that folder (or a
// folder of it), and nothing else.
TEST(ProfileRules, ProfileNamesStayInTheFolder) {
    const std::wstring folder = L"C:\\p\\Configurations\\";
    // The last name fills the path to its limit: the folder has 20 characters, so 239 more make
    // 259 and leave room for the closing null within MAX_PATH (260). The refused table ends with
    // the same name one character longer.
    const std::wstring accepted[] = {
        L"a.ini", L"abc", L"sub\\b.ini", L"sub/b.ini", L"a b.ini", L"autoload=x.ini", L"服务 配置.ini",
        L"撤销点 2024-03-05 070809 (应用 a) (2).ini", L"..x.ini", L"x..ini", L".hidden.ini", L"CONSOLE.ini",
        L"COM10.ini", L"LPT0.ini", L"con1.ini", L"NULL.ini", L"a.b.c", std::wstring(MAX_PATH - 1 - folder.size(), L'm'),
    };
    for (const std::wstring& name : accepted)
        EXPECT_TRUE(IsProfileNameInFolder(folder, name)) << testing::PrintToString(name);
    // Besides paths that lead out of the folder, this covers names that Windows reads as something
    // else: a device name even with an extension or in a subfolder, a colon that opens a stream of
    // a file, and a closing dot or blank, which Win32 drops so that "x.ini." would mean "x.ini".
    const std::wstring refused[] = {
        L"", L".", L"..", L"..\\x.ini", L"../x.ini", L"sub\\..\\..\\x.ini", L"a\\..", L"..\\..\\..\\escape-root.ini",
        L"... ", L"C:\\x.ini", L"C:x.ini", L"c:", L"\\x.ini", L"/x.ini", L"\\\\server\\share\\x.ini",
        L"\\\\?\\C:\\x.ini", L"\\\\.\\CON", L"CON", L"con", L"CON.ini", L"Con.tar.gz", L"CON .ini", L"NUL.txt",
        L"nul", L"PRN", L"AUX.ini", L"COM1", L"com9.ini", L"LPT1", L"lpt9.x", L"COM\u00b9.ini", L"CONIN$",
        L"conout$.ini", L"sub\\NUL", L"sub\\com3.ini", L"x.ini:stream", L"a<b.ini", L"a>b", L"a|b", L"a?b",
        L"a*.ini", L"a\"b", L"tab\there", L"line\nbreak", L"x.ini.", L"x.ini ", L"sub.\\x.ini", L"a\\\\b.ini",
        L"sub\\", std::wstring(300, L'n'), std::wstring(MAX_PATH - folder.size(), L'm'),
    };
    for (const std::wstring& name : refused)
        EXPECT_FALSE(IsProfileNameInFolder(folder, name)) << testing::PrintToString(name);
    // The file systems take 255 characters in one part of a path.
    EXPECT_TRUE(IsProfileNameInFolder(L"C:\\", std::wstring(255, L'n')));
    // With "C:\" in front the whole path has 259 characters, still within the limit for a path, so
    // it is the 255 limit for a single part that refuses this name.
    EXPECT_FALSE(IsProfileNameInFolder(L"C:\\", std::wstring(256, L'n')));
}

// The date is written month first and the time in 24 hours, both padded with zeros: 17 May 2010 is
// "05-17-2010" and 23:5:9 is "23:05:09".
TEST(ProfileRules, HeaderTexts) {
    EXPECT_EQ(ProfileDate({2010, 5, 17, 9, 30, 0}), L"05-17-2010");
    EXPECT_EQ(ProfileTime({2010, 5, 17, 9, 30, 0}), L"09:30:00");
    EXPECT_EQ(ProfileTime({2010, 12, 1, 23, 5, 9}), L"23:05:09");
    EXPECT_EQ(ProfileSummaryText(L"05-17-2010", L"09:30:00", L"2", L"全部服务 - 全部状态"),
              L"日期: 05-17-2010\r\n时间: 09:30:00\r\n数量: 2\r\n属性: 全部服务 - 全部状态");
    // An empty last text drops its whole line along with the line break before it, instead of
    // leaving a label with nothing behind it.
    EXPECT_EQ(ProfileSummaryText(L"N/A", L"N/A", L"N/A", L""), L"日期: N/A\r\n时间: N/A\r\n数量: N/A");
}
