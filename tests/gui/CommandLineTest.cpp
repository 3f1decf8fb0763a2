// The command-line mode in the window's own process: no window shown, the
// hand-over from the start-up, the exit codes. (The real program is driven
// end to end by tests/e2e/profiles_cli.sh.)
#include "ProfileWindowFixture.h"

using namespace varnicle;
using namespace varnicle::test;

namespace {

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
        EXPECT_EQ(form.Dialog()->SecondsLeft(), 30);  // the countdown runs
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
    EXPECT_EQ(form.Combo4.ListCount(), 0);  // the start-up's preparation is skipped
}

TEST_F(CommandLineTest, LoadShowsTheReportAndEndsWhenItCloses) {
    api.services = {MakeService(L"One")};
    StartWith(L"Load=none.ini");
    EXPECT_FALSE(everVisible);
    EXPECT_EQ(Report().rfind(L"建立: 0/N/A\r\n\r\n", 0), 0u);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(form.Handle(), nullptr);
    EXPECT_EQ(form.ExitCode(), 0);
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
