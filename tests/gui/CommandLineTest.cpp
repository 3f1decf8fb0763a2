// The command-line mode in the window's own process: no window shown, the
// hand-over from the start-up, the exit codes. (The real program is driven
// end to end by tests/e2e/profiles_cli.sh.)
#include "ProfileWindowFixture.h"
#include "platform/FailureReport.h"
#include "platform/TopGuard.h"
#include "profiles/CommandLine.h"
#include "profiles/ProfileFolder.h"
#include "profiles/UndoPoints.h"

#include <stdexcept>

using namespace varnicle;
using namespace varnicle::test;

namespace {

// A profile's header, which the command line asks of every profile.
constexpr wchar_t kHeader[] = L"[Ruxel Profile Data 0.1.4]\r\n";

struct CommandLineTest : ProfileWindowFixture {
    bool everVisible = false;
    void StartWith(const std::wstring& commandLine) {
        environment.commandLine = commandLine;
        form.Create();
        form.Show();
        everVisible = form.Handle() && IsWindowVisible(form.Handle());
        ui::Form::DoEvents();  // the close the run posted
    }
    // Reads and closes the report, which ends the run.
    std::wstring Report() {
        EXPECT_NE(form.Handle(), nullptr);
        EXPECT_FALSE(IsWindowVisible(form.Handle()));
        EXPECT_EQ(form.Report()->SecondsLeft(), 30);  // the countdown runs
        return TakeReport(form);
    }
};

}  // namespace

TEST_F(CommandLineTest, SaveWritesAndEndsWithoutAWindow) {
    api.services = {MakeService(L"One"), MakeService(L"Two")};
    StartWith(L"sAvE=cli.ini");
    EXPECT_FALSE(everVisible);
    EXPECT_EQ(form.Handle(), nullptr);
    EXPECT_EQ(form.ExitCode(), 0);
    EXPECT_NE(ProfileText(L"cli.ini").find(L"数量=2\r\n"), std::wstring::npos);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(view.Combo4().ListCount(), 0);  // the start-up's preparation is skipped
}

TEST_F(CommandLineTest, LoadShowsTheReportAndEndsWhenItCloses) {
    api.services = {MakeService(L"One")};
    WriteFileBytes(ProfilePath(L"one.ini"),
                   ToProfileBytes(kHeader + std::wstring(L"[One]\r\n描述=显示 One\r\n启动状态=手动  \r\n")));
    StartWith(L"Load=one.ini");
    EXPECT_FALSE(everVisible);
    EXPECT_EQ(Report().rfind(L"建立: 1/N/A\r\n\r\n", 0), 0u);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(form.Handle(), nullptr);
    EXPECT_EQ(form.ExitCode(), 0);
}

// A script is never asked whether to apply: the changes are made at once.
TEST_F(CommandLineTest, LoadChangesWithoutAsking) {
    api.services = {MakeService(L"One")};
    WriteFileBytes(ProfilePath(L"off.ini"),
                   ToProfileBytes(kHeader + std::wstring(L"[One]\r\n描述=显示 One\r\n启动状态=禁用  \r\n")));
    StartWith(L"Load=off.ini");
    EXPECT_NE(Report().find(L"One / Changed State - "), std::wstring::npos);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(api.Find(L"One")->startType, DWORD{SERVICE_DISABLED});
    EXPECT_EQ(form.ExitCode(), 0);
}

// A program run in a window of its own: its exit code and the report it
// showed (closed here), for runs the fixture's one window cannot hold.
struct ProgramRun {
    int exitCode = -1;
    std::wstring report;
};

ProgramRun RunProgram(NTServiceControl& services, Prompter& prompter, TempProgramEnvironment& environment,
                      const std::wstring& commandLine) {
    Form1 program{services, prompter};
    program.SetEnvironment(environment);
    environment.commandLine = commandLine;
    program.Create();
    program.Show();
    ui::Form::DoEvents();
    ProgramRun run;
    run.report = TakeReport(program);
    ui::Form::DoEvents();
    EXPECT_EQ(program.Handle(), nullptr) << "the run ended";
    run.exitCode = program.ExitCode();
    return run;
}

TEST_F(CommandLineTest, LoadOfAProfileThatCannotBeReadSaysSoAndEndsWithOne) {
    api.services = {MakeService(L"One")};
    for (const wchar_t* line : {L"Load=typo.ini", L"Load=\"odd.ini\""}) {
        SCOPED_TRACE(testing::PrintToString(line));
        const ProgramRun run = RunProgram(services, prompter, environment, line);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.report.rfind(L"无法读取配置文件: ", 0), 0u) << testing::PrintToString(run.report);
    }
    EXPECT_EQ(api.CallCount("ChangeServiceConfig"), 0);
}

TEST_F(CommandLineTest, SaveThatWritesNothingEndsWithOne) {
    api.services = {MakeService(L"One")};
    prompter.answers = {PromptAnswer::Ok};
    const ProgramRun run = RunProgram(services, prompter, environment, L"Save=sub\\none.ini");  // no such folder
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].title, L"当前写入配置 错误");
}

TEST_F(CommandLineTest, CheckComparesChangesNothingAndTellsByItsExitCode) {
    api.services = {MakeService(L"One"), MakeService(L"Two")};  // both start on demand
    const auto profile = [&](const std::wstring& name, const std::wstring& twoStarts) {
        WriteFileBytes(ProfilePath(name),
                       ToProfileBytes(kHeader + std::wstring(L"[One]\r\n描述=显示 One\r\n启动状态=手动  \r\n[Two]\r\n描述=显示 Two\r\n"
                                                             L"启动状态=") +
                                      twoStarts + L"\r\n"));
    };
    profile(L"same.ini", L"手动  ");
    profile(L"drift.ini", L"自动  ");
    profile(L"odd.ini", L"未知  ");
    struct Case {
        const wchar_t* line;
        int exitCode;
    };
    for (const Case c : {Case{L"Check=same.ini", 0}, Case{L"check=drift.ini", 3}, Case{L"CHECK=odd.ini", 1},
                         Case{L"Check=none.ini", 1}}) {
        SCOPED_TRACE(testing::PrintToString(c.line));
        const int enumerations = api.CallCount("EnumServicesStatusEx");
        EXPECT_EQ(RunProgram(services, prompter, environment, c.line).exitCode, c.exitCode);
        // The manager is read once: a sizing request and the data request.
        EXPECT_EQ(api.CallCount("EnumServicesStatusEx") - enumerations, 2);
    }
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(api.CallCount("ChangeServiceConfig"), 0);
    EXPECT_EQ(api.Find(L"Two")->startType, DWORD{SERVICE_DEMAND_START});
    EXPECT_EQ(ListUndoPoints(ProfilePath(L"")).names.size(), 0u) << "a check makes no undo point";

    // Check= with no name is not understood.
    prompter.answers = {PromptAnswer::Ok};
    EXPECT_EQ(RunProgram(services, prompter, environment, L"Check=").exitCode, 2);
}

TEST_F(CommandLineTest, BothKeywordsSaveFirstThenApply) {
    api.services = {MakeService(L"One")};
    StartWith(L"Load=both.ini Save=both.ini");
    EXPECT_TRUE(FileExists(ProfilePath(L"both.ini")));
    EXPECT_EQ(Report().rfind(L"建立: 1/1\r\n\r\n", 0), 0u);
    EXPECT_EQ(form.Handle(), nullptr);
    EXPECT_EQ(form.ExitCode(), 0);
}

TEST_F(CommandLineTest, DeclinedOverwriteEndsWithOne) {
    WriteFileBytes(ProfilePath(L"kept.ini"), "kept");
    prompter.answers = {PromptAnswer::No};
    StartWith(L"Save=kept.ini");
    EXPECT_EQ(form.ExitCode(), 1);
    EXPECT_EQ(ReadFileBytes(ProfilePath(L"kept.ini")), "kept");
    EXPECT_EQ(form.Handle(), nullptr);
}

// A keyword counts only where an argument begins with it: a check never
// changes anything, whatever its name holds, and it stands alone.
TEST_F(CommandLineTest, AKeywordInsideANameOrBesideACheckChangesNothing) {
    api.services = {MakeService(L"One")};  // on demand
    const std::string off = ToProfileBytes(kHeader + std::wstring(L"[One]\r\n描述=显示 One\r\n启动状态=禁用  \r\n"));
    WriteFileBytes(ProfilePath(L"x.ini"), off);
    WriteFileBytes(ProfilePath(L"autoload=x.ini"), off);  // a file may be named so
    struct Case {
        const wchar_t* line;
        int exitCode;
    };
    for (const Case c : {Case{L"Check=autoload=x.ini", 3}, Case{L"check=autosave=k.ini", 1},
                         Case{L"Check=x.ini Load=x.ini", 2}, Case{L"Load=x.ini Check=x.ini", 2},
                         Case{L"\"Check=x.ini\" \"Save=k.ini\"", 2}, Case{L"Export=x.ini Load=x.ini", 2},
                         Case{L"Load=x.ini Load=x.ini", 2}}) {
        SCOPED_TRACE(testing::PrintToString(c.line));
        prompter.shown.clear();
        EXPECT_EQ(RunProgram(services, prompter, environment, c.line).exitCode, c.exitCode);
        if (c.exitCode == 2) {
            ASSERT_EQ(prompter.shown.size(), 1u);
            EXPECT_EQ(prompter.shown[0].text, CommandLineUsageText());
        }
    }
    EXPECT_EQ(api.CallCount("ChangeServiceConfig"), 0);
    EXPECT_EQ(api.Find(L"One")->startType, DWORD{SERVICE_DEMAND_START});
    EXPECT_EQ(ListUndoPoints(ProfilePath(L"")).names.size(), 0u);
    EXPECT_EQ(ListProfileFiles(ProfilePath(L""), L"").names.size(), 2u) << "nothing was saved or exported";
}

// An apply behind a save that did not happen is not made: the way back the
// script meant to keep is not there.
TEST_F(CommandLineTest, AnApplyBehindASaveThatDidNotHappenIsNotMade) {
    api.services = {MakeService(L"One")};
    WriteFileBytes(ProfilePath(L"kept.ini"), "kept");
    WriteFileBytes(ProfilePath(L"off.ini"),
                   ToProfileBytes(kHeader + std::wstring(L"[One]\r\n描述=显示 One\r\n启动状态=禁用  \r\n")));
    prompter.answers = {PromptAnswer::No};  // the overwrite question's default
    const ProgramRun run = RunProgram(services, prompter, environment, L"Save=kept.ini Load=off.ini");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.report, L"");
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find(L"已经存在"), std::wstring::npos);
    EXPECT_EQ(ReadFileBytes(ProfilePath(L"kept.ini")), "kept");
    EXPECT_EQ(api.CallCount("ChangeServiceConfig"), 0);
    EXPECT_EQ(ListUndoPoints(ProfilePath(L"")).names.size(), 0u);
}

// No name reaches outside the profile folder or names a device: refused
// before the machine or any file is read or written, whichever keyword.
TEST_F(CommandLineTest, NamesOutsideTheProfileFolderAreRefusedBeforeAnything) {
    api.services = {MakeService(L"One")};
    const std::string off = ToProfileBytes(kHeader + std::wstring(L"[One]\r\n描述=显示 One\r\n启动状态=禁用  \r\n"));
    // A profile beside the profile folder, reachable by ".." or its full path.
    const std::wstring beside = environment.folder.Path() + L"escape.ini";
    WriteFileBytes(beside, off);
    const std::wstring names[] = {L"..\\escape.ini", beside, L"CON", L"nul.ini", std::wstring(300, L'n') + L".ini"};
    for (const wchar_t* keyword : {L"Save=", L"Load=", L"Check=", L"Export="}) {
        for (const std::wstring& name : names) {
            const std::wstring line = keyword + name;
            SCOPED_TRACE(testing::PrintToString(line.substr(0, 40)));
            prompter.shown.clear();
            const ProgramRun run = RunProgram(services, prompter, environment, line);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.report, L"");
            ASSERT_EQ(prompter.shown.size(), 1u);
            EXPECT_EQ(prompter.shown[0].text, L"无效的配置文件名: " + name);
        }
    }
    // A save before a refused apply is not made either.
    prompter.shown.clear();
    EXPECT_EQ(RunProgram(services, prompter, environment, L"Save=first.ini Load=..\\escape.ini").exitCode, 1);
    EXPECT_EQ(api.CallCount("EnumServicesStatusEx"), 0) << "the machine was not even read";
    EXPECT_EQ(api.CallCount("ChangeServiceConfig"), 0);
    EXPECT_EQ(ReadFileBytes(beside), off);
    EXPECT_FALSE(FileExists(environment.folder.Path() + L"escape.yml"));
    EXPECT_EQ(ListProfileFiles(ProfilePath(L""), L"").names.size(), 0u) << "nothing written in the folder";
    EXPECT_EQ(ListProfileFiles(environment.folder.Path(), L"").names, std::vector<std::wstring>{L"escape.ini"});
}

TEST_F(CommandLineTest, NotUnderstoodShowsTheFormsAndEndsWithTwo) {
    for (const wchar_t* line : {L"/?", L"Load=", L"Save= Load=x"}) {
        SCOPED_TRACE(testing::PrintToString(line));
        prompter.shown.clear();
        Form1 program{services, prompter};
        program.SetEnvironment(environment);
        environment.commandLine = line;
        program.Create();
        program.Show();
        ui::Form::DoEvents();
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_NE(prompter.shown[0].text.find(L"Save=名称"), std::wstring::npos);
        EXPECT_NE(prompter.shown[0].text.find(L"Load=名称"), std::wstring::npos);
        EXPECT_EQ(prompter.shown[0].title, L"Varnicle");
        EXPECT_EQ(program.ExitCode(), 2);
        EXPECT_EQ(program.Handle(), nullptr);
        EXPECT_EQ(api.CallCount("EnumServicesStatusEx"), 0);
    }
}

// What the system needs to start: a script's apply never takes it away, and
// says so; a check counts it as an error, not as drift.
TEST_F(CommandLineTest, ScriptsNeverDisableWhatTheSystemNeeds) {
    api.services = ServicesTheSystemNeedsAndPlain(ProfilePath(L"off.ini"));

    const ProgramRun checked = RunProgram(services, prompter, environment, L"Check=off.ini");
    EXPECT_EQ(checked.exitCode, 1);
    const ProgramRun applied = RunProgram(services, prompter, environment, L"Load=off.ini");
    EXPECT_EQ(applied.exitCode, 1);
    EXPECT_TRUE(prompter.shown.empty()) << "a script is asked nothing";
    EXPECT_EQ(api.Find(L"Disk")->startType, DWORD{SERVICE_BOOT_START});
    EXPECT_EQ(api.Find(L"EventLog")->startType, DWORD{SERVICE_AUTO_START});
    EXPECT_EQ(api.Find(L"Keeper")->startType, DWORD{SERVICE_AUTO_START});
    EXPECT_EQ(api.Find(L"Plain")->startType, DWORD{SERVICE_DISABLED});
    const size_t heading = applied.report.find(L"为保护系统未更改: 3");
    ASSERT_NE(heading, std::wstring::npos) << testing::PrintToString(applied.report);
    for (const wchar_t* name : {L"Disk /", L"EventLog /", L"Keeper /"})
        EXPECT_NE(applied.report.find(name, heading), std::wstring::npos) << name;
    EXPECT_NE(applied.report.find(L"Plain / Changed State"), std::wstring::npos);
}

namespace {

// Answers like the recording prompter, but fails at its first box.
struct ThrowingPrompter final : Prompter {
    PromptAnswer Show(const Prompt&) override { throw std::runtime_error("prompter failed"); }
};

}  // namespace

// A failure inside any run of the command line ends the program with 1, said
// on the way: never 0 (done) or 3 (a check that found drift).
TEST_F(CommandLineTest, AFailureInsideTheRunExitsWithOneForEveryKeyword) {
    api.services = {MakeService(L"One")};
    WriteFileBytes(ProfilePath(L"one.ini"),
                   ToProfileBytes(kHeader + std::wstring(L"[One]\r\n描述=显示 One\r\n启动状态=自动  \r\n")));
    WriteFileBytes(ProfilePath(L"junk.ini"), "no profile at all");
    struct Case {
        const wchar_t* line;
        bool managerFails;  // else the first box fails
    };
    for (const Case c : {Case{L"Save=s.ini", true}, Case{L"Load=one.ini", true}, Case{L"Check=one.ini", true},
                         Case{L"Export=junk.ini", false}}) {
        SCOPED_TRACE(testing::PrintToString(c.line));
        ForgetCaughtFailures();
        api.beforeEnum = [&](int) {
            if (c.managerFails) throw std::runtime_error("manager failed");
        };
        ThrowingPrompter failing;
        Prompter& boxes = c.managerFails ? static_cast<Prompter&>(prompter) : failing;
        std::vector<std::wstring> said;
        const int exitCode = RunGuarded(
            true, [&](const std::wstring& text) { said.push_back(text); },
            [&] {
                Form1 program{services, boxes};
                program.SetEnvironment(environment);
                environment.commandLine = c.line;
                program.Create();
                program.Show();
                ui::Form::DoEvents();
                TakeReport(program);
                ui::Form::DoEvents();
                return program.ExitCode();
            });
        EXPECT_EQ(exitCode, 1);
        EXPECT_TRUE(AnyFailureCaught() || !said.empty()) << "the failure was said";
    }
    api.beforeEnum = nullptr;
    ForgetCaughtFailures();
    EXPECT_EQ(api.Find(L"One")->startType, DWORD{SERVICE_DEMAND_START});
}
